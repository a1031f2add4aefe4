/*
 * Bakes named clips, gaits or key poses, into one file together with the skeleton that they move.
 */
#include "bake/people/ClipsRecipe.h"

#include "bake/people/Gait.h"
#include "bake/people/Poses.h"
#include "bake/people/Skeleton.h"

namespace bake {

Outputs BakeClips(const Recipe& recipe) {
    recipe.Root.AllowKeys({"kind", "poses", "clips"});
    const NamedPoses named = recipe.Root.Find("poses") ? ReadPoses(recipe.Root.At("poses")) : NamedPoses();
    std::vector<Clip> clips;
    for (const engine::Node::Entry& entry : recipe.Root.At("clips").Entries()) {
        const engine::Node& source = entry.Value;
        // `keys` is looked for first, so a clip that also has a `speed` still goes to
        // ReadPoseClip.
        if (source.Find("keys")) {
            clips.push_back(MakePoseClip(ReadPoseClip(entry.Name(), source, named)));
            continue;
        }
        if (!source.Find("speed")) source.Fail("a clip is a gait, with a speed, or a list of keys");
        Clip& clip = clips.emplace_back(MakeGait(ReadGait(source)));
        clip.Name = entry.Name();
        // The feet step half a cycle apart: a gait of 1 second makes its calls at 0 and 0.5.
        if (const engine::Node* call = source.Find("footstep"))
            clip.Events = {{0.0f, call->Text()}, {clip.Seconds / 2, call->Text()}};
    }
    return {{recipe.Name + ".glb", WriteGlb(Skeleton(), clips)}};
}

}  // namespace bake
