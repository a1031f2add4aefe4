/*
 * Checks that the bindings table in the content folder reads into a working Input, and that
 * mistakes in such a table are reported by place and nearest name.
 */
#include <gmock/gmock.h>

#include "engine/assets/Node.h"
#include "engine/input/Input.h"
#include "engine/runtime/BindingsFile.h"

namespace engine {
namespace {

TEST(BindingsFile, TheShippedTableDrivesTheNamedButtonsAndAxes) {
    Input input;
    // The macro must be a string literal, as it is joined to the path by adjacency.
    input.SetBindings(ReadBindings(Node::ParseFile(UPDRAFT_CONTENT "/input/bindings.yaml", "bindings.yaml")));
    input.Post(KeyEvent{Key::Space, true});
    input.Post(KeyEvent{Key::W, true});
    // Events are posted first, so that this frame takes them in.
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_EQ(input.GetAxis("Vertical"), 1);
    EXPECT_EQ(input.KeyLabel("Fire"), "LMB");
}

TEST(BindingsFile, AnUnknownKeyOrPartNamesTheNearest) {
    const std::pair<const char*, const char*> cases[] = {
        {"Buttons: {Jump: [Spcae]}", "t:1: unknown key 'Spcae'; did you mean 'Space'?"},
        {"Axes: {Vertical: {Positiv: [W]}}", "t:1: unknown key 'Positiv'; did you mean 'Positive'?"},
        {"Axes: {Look: {Mouse: Z}}", "t:1: unknown mouse axis 'Z'"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ReadBindings(Node::Parse(text, "t"));
            // Reached only if nothing was thrown, which is a failure too.
            ADD_FAILURE() << text;
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(message)) << text;
        }
    }
}

}  // namespace
}  // namespace engine
