/*
 * Runs the interface's small effects through simulated time and checks what they leave on
 * pictures, materials and objects. The usual set-up switches an object off, adds its components,
 * fills in their fields and only then switches it on, so that a component wakes with its settings
 * already in place. Time moves on only through Frames() and Seconds(), at 60 frames a second, so
 * each expectation follows from the time spent before it. Changing or reordering those calls
 * shifts the expected values further down the same test.
 */
#include <gmock/gmock.h>

#include "engine/assets/Material.h"
#include "engine/render/scene/Rendering.h"
#include "engine/render/scene/SpriteRenderer.h"
#include "engine/scene/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ui/UiFixture.h"
#include "game/ui/effects/GifAnimator.h"
#include "game/ui/effects/HideMe.h"
#include "game/ui/effects/SpriteSheet.h"
#include "game/ui/effects/UIParticleSystem.h"
#include "game/ui/effects/UISpriteColorBase.h"
#include "game/ui/effects/WinnerStarsController.h"
#include "game/ui/panels/SimpleCountView.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

using engine::Object;

class Effects : public UiFixture {
protected:
    // Each sprite is a separate allocation, so the blank sprites can still be told apart by
    // pointer.
    static std::vector<std::shared_ptr<engine::Sprite>> Sprites(int count) {
        std::vector<std::shared_ptr<engine::Sprite>> sprites;
        for (int i = 0; i < count; ++i) sprites.push_back(std::make_shared<engine::Sprite>());
        return sprites;
    }
    // Compares pointers, not contents. A sprite that is not in the list, including a null one,
    // gives the list's size: with four sprites, 4 means that none of them is shown.
    static int IndexOf(const std::vector<std::shared_ptr<engine::Sprite>>& sprites,
                       const std::shared_ptr<engine::Sprite>& shown) {
        return static_cast<int>(std::find(sprites.begin(), sprites.end(), shown) - sprites.begin());
    }
};

TEST_F(Effects, AFrameAnimationShowsItsPicturesInOrderAndAFrameMoreBeforeItStartsAgain) {
    const auto sprites = Sprites(3);
    Object& object = Widget("Gif");
    object.SetActive(false);
    auto& image = object.Add<engine::Image>();
    auto& gif = object.Add<GifAnimator>();
    gif.m_TargetImage = image;
    // At 60 frames a second, 0.1 seconds is six frames for each picture.
    for (const auto& sprite : sprites) gif.m_Images.push_back({sprite, 0.1f});
    object.SetActive(true);

    std::vector<int> shown;
    for (int frame = 0; frame < 42; ++frame) {
        // Recorded before the frame is stepped, so the first entry is what waking alone put on the
        // picture.
        shown.push_back(IndexOf(sprites, image.Sprite));
        Frames();
    }
    // Six frames a picture at 60 a second, then the last picture one frame more.
    std::vector<int> expected;
    for (int round = 0; round < 2; ++round) {
        for (int picture = 0; picture < 3; ++picture) expected.insert(expected.end(), 6, picture);
        expected.push_back(2);
    }
    // Two rounds of 19 frames make 38 entries. The last four are filled with 0, which also checks
    // that a third round begins with the first picture.
    expected.resize(42, 0);
    EXPECT_EQ(shown, expected);

    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(image.Sprite, sprites[0]) << "from the first again";
}

TEST_F(Effects, TheWaitingPanelGoesAfterTwoSecondsInAPauseAndItsIconStepsBackwards) {
    const auto sprites = Sprites(4);
    Object& panel = Widget("Waiting");
    panel.SetActive(false);
    Object& icon = Widget("Icon", &panel);
    auto& image = icon.Add<engine::Image>();
    // Not the GifAnimator of the previous test: this one is nested in WaitingPanel, steps through
    // a plain list of sprites and also closes the panel it is given.
    auto& spinner = icon.Add<WaitingPanel::GifAnimator>();
    spinner.targetImage = image;
    spinner.sprites = sprites;
    spinner.waitingPanel = panel;
    // Paused before the panel opens, so both the icon and the two-second limit have to run on time
    // that a pause does not stop.
    GameplayUtils::PauseGame();
    panel.SetActive(true);

    std::vector<int> seen;
    for (int frame = 0; frame < 40; ++frame) {
        Frames();
        // Keeps only the changes, so the list shows the order of the pictures without depending on
        // how many frames each one stays.
        if (seen.empty() || seen.back() != IndexOf(sprites, image.Sprite))
            seen.push_back(IndexOf(sprites, image.Sprite));
    }
    EXPECT_THAT(seen, testing::ElementsAre(4, 3, 2, 1, 0, 3, 2)) << "none, then from the last down, wrapping";
    // The loop above already used 40 frames, about 0.67 seconds. With 1.2 more the panel has been
    // open for 1.87 seconds, still under two; the next 0.2 brings it to 2.07.
    Seconds(1.2f);
    EXPECT_TRUE(panel.ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(panel.ActiveSelf());
}

TEST_F(Effects, TheWinnersStarsShowNoMoreThanThereAre) {
    Object& panel = Widget("Win");
    panel.SetActive(false);
    auto& stars = panel.Add<WinnerStarsController>();
    for (int i = 0; i < 3; ++i) stars.Stars.emplace_back(Widget("Star", &panel));
    panel.SetActive(true);
    EXPECT_FALSE(stars.Stars[0]->ActiveSelf()) << "hidden when it wakes";
    // Five asked for with only three stars: the index has to stop at the end of the list, and the
    // last star is lit.
    stars.SetStarts(5);
    EXPECT_TRUE(stars.Stars[2]->ActiveSelf());
    // A count below zero only has to be survived; no star's state is checked after it.
    stars.SetStarts(-1);
}

TEST_F(Effects, SomethingShownForAWhileHidesItselfOnGameTime) {
    Object& note = Widget("Note");
    note.SetActive(false);
    note.Add<TurnOffIn10sec>().timeDelay = 1;
    note.SetActive(true);
    GameplayUtils::PauseGame();
    // Three seconds is three times the delay, so a timer that ran on during the pause would have
    // hidden the note by now.
    Seconds(3);
    EXPECT_TRUE(note.ActiveSelf());
    GameplayUtils::ResumeGame();
    Seconds(0.9f);
    EXPECT_TRUE(note.ActiveSelf());
    // 0.9 and 0.2 seconds make 1.1 of game time, just past the delay of 1.
    Seconds(0.2f);
    EXPECT_FALSE(note.ActiveSelf());
    note.SetActive(true);
    // Had the old count been kept, the note would already be over its limit and hide at once.
    Seconds(0.5f);
    EXPECT_TRUE(note.ActiveSelf()) << "it counts again";
}

TEST_F(Effects, GreyingIsGradualAndTheDefaultLookComesBackWhenTheEffectIsOff) {
    Object& object = Widget("Day");
    object.SetActive(false);
    auto& image = object.Add<engine::Image>();
    auto original = std::make_shared<engine::Material>();
    // An uneven colour, so that a copy can be told from the default white.
    original->BaseColor = {1, 0.5f, 0.25f, 1};
    image.Material = original;
    auto& grey = object.Add<UIColorBlackWhite>();
    grey.m_Shader = std::make_shared<engine::Material>();
    auto& animation = object.Add<BlackWhiteAmimation>();
    object.SetActive(true);
    ASSERT_NE(grey.EffectMaterial(), nullptr);
    EXPECT_EQ(grey.EffectMaterial()->Name, "UISprite/UIColorBlackWhite");
    EXPECT_EQ(grey.EffectMaterial()->BaseColor, original->BaseColor);

    animation.SetBlackWhite(true);
    Seconds(3);
    EXPECT_NEAR(grey.mixFactor, 0.95f, 0.01f);
    // The tolerance leaves room for a small step between the field and the material, so the check
    // does not hang on which component updates first.
    EXPECT_NEAR(image.Material->GetFloat("_MixFactor"), grey.mixFactor, 0.02f);
    const engine::OverlayStyle drawn = image.StyleFor({}, nullptr);
    EXPECT_NEAR(drawn.Grey, grey.mixFactor, 0.02f) << "the interface draws what the effect writes";

    grey.SetEnabled(false);
    // Switching off does not bring `original` back: the picture is left with no material of its
    // own.
    EXPECT_EQ(image.Material, nullptr) << "the picture's default material";
    auto plain = std::make_shared<engine::Material>();
    plain->Name = "UI/Default";
    image.Material = plain;
    grey.SetEnabled(true);
    // Put back by hand while the effect is on, so that switching off finds `plain` on the picture
    // instead of the effect's material. It must then stay, where the earlier switch-off left null.
    image.Material = plain;
    grey.SetEnabled(false);
    EXPECT_EQ(image.Material, plain) << "the default material is left alone";
}

TEST_F(Effects, TheEffectsMaterialTakesThePicturesColourPlacementsAndPixelSnapping) {
    // Builds a new badge on each call and returns a copy of the effect's material, so later
    // changes to `current` cannot disturb a result already taken.
    const auto made = [&](const std::shared_ptr<engine::Material>& current) {
        Object& object = Widget("Badge");
        object.SetActive(false);
        object.Add<engine::Image>().Material = current;
        auto& shine = object.Add<UIColorShine>();
        shine.m_Shader = std::make_shared<engine::Material>();
        // A marker value: a scale still at 7 afterwards shows that the picture's own bump map
        // placement was not copied over it.
        shine.m_Shader->SetTextureScale("_BumpMap", {7, 7});
        object.SetActive(true);
        return shine.EffectMaterial()->Copy();
    };
    auto current = std::make_shared<engine::Material>();
    current->BaseColor = {0.2f, 0.4f, 0.6f, 0.8f};
    current->TextureOffset = {0.25f, 0.5f};
    current->TextureScale = {0.5f, 0.25f};
    current->SetTextureOffset("_BumpMap", {0.1f, 0.2f});
    current->SetTextureScale("_BumpMap", {2, 3});
    current->EnableKeyword("PIXELSNAP_ON");

    const auto snapped = made(current);
    EXPECT_EQ(snapped->Name, "UISprite/UIColorShine");
    EXPECT_EQ(snapped->BaseColor, current->BaseColor);
    EXPECT_EQ(snapped->TextureOffset, current->TextureOffset);
    EXPECT_EQ(snapped->TextureScale, current->TextureScale);
    EXPECT_TRUE(snapped->IsKeywordEnabled("PIXELSNAP_ON"));
    // The keyword is carried over in two forms, as a keyword and as a number set to 1. Without the
    // keyword the number is not set to 0 but is absent, as the second badge checks.
    EXPECT_EQ(snapped->GetFloat("PixelSnap"), 1);
    EXPECT_EQ(snapped->GetTextureScale("_BumpMap"), engine::Vec2(7)) << "the bump map is copied only when it is on";

    // The same name serves as a keyword here and as a texture name above; the placement was set
    // all along, and only the keyword lets it through.
    current->EnableKeyword("_BumpMap");
    current->DisableKeyword("PIXELSNAP_ON");
    const auto bumped = made(current);
    EXPECT_EQ(bumped->GetTextureOffset("_BumpMap"), engine::Vec2(0.1f, 0.2f));
    EXPECT_EQ(bumped->GetTextureScale("_BumpMap"), engine::Vec2(2, 3));
    EXPECT_FALSE(bumped->IsKeywordEnabled("PIXELSNAP_ON"));
    EXPECT_FALSE(bumped->HasProperty("PixelSnap"));

    // With no material on the picture there is nothing to copy, so the colour is white, the offset
    // zero and the scale one.
    const auto bare = made(nullptr);
    EXPECT_EQ(bare->BaseColor, engine::kWhite);
    EXPECT_EQ(bare->TextureOffset, engine::Vec2(0));
    EXPECT_EQ(bare->TextureScale, engine::Vec2(1));
}

TEST_F(Effects, AMaterialEffectWithoutAPictureOrAShaderItCanDrawTurnsItselfOff) {
    Object& bare = Widget("Bare");
    bare.SetActive(false);
    auto& shine = bare.Add<UIColorShine>();
    // The shader is given so that the picture is the only thing lacking; the next case turns this
    // round.
    shine.m_Shader = std::make_shared<engine::Material>();
    {
        // The block keeps the expected warning alive just for the activation, which is when the
        // effect checks what it needs.
        const support::ExpectedLog warned("'UIColorShine' without UISpriteRenderer, disabled.",
                                          engine::LogLevel::Warning);
        bare.SetActive(true);
    }
    EXPECT_FALSE(shine.Enabled());

    Object& unshaded = Widget("Unshaded");
    unshaded.SetActive(false);
    unshaded.Add<engine::Image>();
    auto& other = unshaded.Add<UIColorShine>();
    {
        const support::ExpectedLog warned("Failed to load 'Shader', UIColorShine disabled.", engine::LogLevel::Warning);
        unshaded.SetActive(true);
    }
    EXPECT_FALSE(other.Enabled());

    // A shader of more detail than the renderer now allows.
    engine::App().State<engine::Rendering>().SetShaderDetail(engine::ShaderDetail::kPlain);
    Object& costly = Widget("Costly");
    costly.SetActive(false);
    auto& image = costly.Add<engine::Image>();
    auto& grey = costly.Add<UIColorBlackWhite>();
    grey.m_Shader = std::make_shared<engine::Material>();
    grey.m_Shader->Name = "Greyscale";
    grey.m_Shader->Detail = engine::ShaderDetail::kMirrors;
    {
        const support::ExpectedLog warned("Shader 'Greyscale' not supported, UIColorBlackWhite disabled.",
                                          engine::LogLevel::Warning);
        costly.SetActive(true);
    }
    EXPECT_FALSE(grey.Enabled());
    // A refused effect must not leave its material on the picture.
    EXPECT_EQ(image.Material, nullptr);
    engine::App().State<engine::Rendering>().SetShaderDetail(engine::ShaderDetail::kMirrors);
    // Enabling runs the checks again, so an effect that was refused can recover without its object
    // being switched off and on.
    grey.SetEnabled(true);
    EXPECT_TRUE(grey.Enabled()) << "drawn once the detail allows it";
    EXPECT_NE(image.Material, nullptr);
}

TEST_F(Effects, AGleamMovesAlongItsCurveThroughItsNamedProperties) {
    Object& object = Widget("Shiny");
    object.SetActive(false);
    auto& image = object.Add<engine::Image>();
    auto& shine = object.Add<UIColorShine>();
    shine.m_Shader = std::make_shared<engine::Material>();
    shine.shineWidth = 0.2f;
    shine.shineEmission = 0.5f;
    auto& animation = object.Add<ShineAnimation>();
    // Rises from 0 to 2 over one second, so half a second in the position is 1.
    animation.animCurve.Keys = {{0, 0}, {1, 2}};
    object.SetActive(true);
    Seconds(0.5f);
    EXPECT_NEAR(shine.shinePositon, 1, 0.05f);
    // One more frame lets the position reach the material. A frame moves the gleam by about 2/60,
    // or 0.033, which is within the tolerance of 0.05 used below.
    Frames();
    const engine::Material& material = *image.Material;
    EXPECT_NEAR(material.GetFloat("_ShineLocation"), shine.shinePositon, 0.05f);
    EXPECT_FLOAT_EQ(material.GetFloat("_ShineWidth"), 0.2f);
    EXPECT_FLOAT_EQ(material.GetFloat("_EmissionGain"), 0.5f);
    const engine::OverlayStyle drawn = image.StyleFor({}, nullptr);
    EXPECT_NEAR(drawn.Shine.x, shine.shinePositon, 0.05f) << "the interface draws the gleam where it is";
    EXPECT_FLOAT_EQ(drawn.Shine.y, 0.2f);
    EXPECT_FLOAT_EQ(drawn.Shine.z, 0.5f);

    // Another name is another property.
    shine.SetEnabled(false);
    shine.m_LocationPropertyName = "_Elsewhere";
    shine.SetEnabled(true);
    Frames();
    EXPECT_FALSE(image.Material->HasProperty("_ShineLocation"));
    EXPECT_NEAR(image.Material->GetFloat("_Elsewhere"), shine.shinePositon, 0.05f);
}

TEST_F(Effects, ParticlesComeFromAPoolAndStopComingAfterTheirDuration) {
    // The pool sizes in these tests fit the product of lifetime and rate, plus a tenth, brought up
    // to the next whole number: 50 gives 55 and then 56, 20 gives 23, and 1 gives 2.
    EXPECT_EQ(UIParticleSystem::PoolSize(5, 10), 56);
    Object& object = Widget("Sparks");
    object.SetActive(false);
    auto& particles = object.Add<UIParticleSystem>();
    particles.Looping = false;
    particles.Duration = 0.5f;
    particles.Lifetime = 1;
    particles.EmissionsPerSecond = 20;
    particles.SpeedOverLifetime.Keys = {{0, 1}};
    particles.SizeOverLifetime.Keys = {{0, 1}};
    object.SetActive(true);
    ASSERT_EQ(particles.ParticlePool().size(), 23);

    // A particle is in flight exactly while its object is active; the pool itself keeps its size.
    const auto flying = [&] {
        return std::count_if(particles.ParticlePool().begin(), particles.ParticlePool().end(),
                             [](const auto& particle) { return particle->Owner().ActiveSelf(); });
    };
    // Half a second at 20 a second is ten particles. None has reached its lifetime of one second,
    // so all are still up.
    Seconds(0.5f);
    EXPECT_NEAR(flying(), 10, 1);
    // The first particle sits in slot 21 of 23, so slots are not handed out from 0 upwards.
    EXPECT_GT(particles.ParticlePool()[21]->Get<engine::Rect>()->Position.y, 10) << "the first is on its way up";
    Seconds(0.3f);
    EXPECT_FALSE(particles.IsPlaying);
    EXPECT_NEAR(flying(), 10, 1) << "those in flight finish";
    // The last particle left at about 0.5 seconds and lives for one, so by 1.8 seconds every one
    // is down.
    Seconds(1);
    EXPECT_EQ(flying(), 0);
}

TEST_F(Effects, ParticlesStillInFlightAreSkippedWhenThePoolComesRound) {
    Object& object = Widget("Burst");
    object.SetActive(false);
    auto& particles = object.Add<UIParticleSystem>();
    particles.Lifetime = 0.1f;
    particles.EmissionsPerSecond = 10;  // a pool of 2
    object.SetActive(true);
    // The pool was sized on waking and stays at two, although the new values would call for
    // hundreds.
    particles.Lifetime = 10;  // now each flies far longer than the pool lasts
    particles.EmissionsPerSecond = 60;
    particles.Gravity = 0;
    particles.SpeedOverLifetime.Keys = {{0, 1}};
    // About 60 launches fall due for two slots, so nearly all of them find both slots taken.
    Seconds(1);
    ASSERT_EQ(particles.ParticlePool().size(), 2);
    for (const auto& particle : particles.ParticlePool()) {
        // Started over, one would be near the emitter: 5 units a frame for a second is 300.
        EXPECT_GT(engine::Length(particle->Get<engine::Rect>()->Position), 250);
    }
    particles.Stop();
    EXPECT_FALSE(particles.ParticlePool()[0]->Owner().ActiveSelf());
    EXPECT_TRUE(particles.IsPlaying) << "stopping takes the particles down, not the emission";
}

TEST_F(Effects, ASpriteSheetRunsLeftToRightAndTopToBottom) {
    // 0.55 seconds at 10 a second is picture 5. In rows of four that is the second column of the
    // second row, so x is 1/4; y is 0 because offsets count from the bottom.
    const SheetFrame fifth = SpriteSheetFrame(0.55, 10, 4, 2);
    EXPECT_EQ(fifth.Index, 5);
    EXPECT_EQ(fifth.Offset, engine::Vec2(0.25f, 0));
    EXPECT_EQ(fifth.Scale, engine::Vec2(0.25f, 0.5f));
    EXPECT_EQ(SpriteSheetFrame(0.49, 10, 4, 2).Index, 4);
    EXPECT_EQ(SpriteSheetFrame(0.05, 10, 4, 2).Offset, engine::Vec2(0, 0.5f)) << "the first is top left";
    // Picture 8 of a sheet of 4 by 2 wraps to 0.
    EXPECT_EQ(SpriteSheetFrame(0.85, 10, 4, 2).Index, 0) << "then round again";

    // Its clock is the scene's, however late it comes.
    Seconds(0.3f);
    Object& sign = World().Create("Sign");
    sign.SetActive(false);
    auto& renderer = sign.Add<engine::SpriteRenderer>();
    const auto shared = std::make_shared<engine::Material>();
    renderer.Materials = {shared};
    auto& sheet = sign.Add<sprite_sheet>();
    sheet._uvTieX = 4;
    sheet._uvTieY = 2;
    sign.SetActive(true);
    Seconds(0.25f);
    EXPECT_EQ(sheet.Shown(), 5);
    EXPECT_EQ(renderer.Materials.front()->TextureOffset, engine::Vec2(0.25f, 0));
    // The offset is written to the renderer's own material, so the shared one stays at zero.
    EXPECT_EQ(shared->TextureOffset, engine::Vec2(0, 0)) << "others with the same material are left alone";
}

/// A count whose answers a test sets.
class FixedCount : public CountScriptable {
public:
    // Both answers are read from the fields at each call, so a test can change them midway and the
    // view finds out at its next look.
    bool Show = false;
    std::string Value = "0";
    bool NeedShow() override { return Show; }
    std::string GetValue() override { return Value; }
};

TEST_F(Effects, ABadgeAsksItsCountNowAndThenAndSlidesInWhileThereIsOne) {
    Object& badge = Widget("Badge");
    badge.SetActive(false);
    auto& group = badge.Add<engine::CanvasGroup>();
    Object& holder = Widget("Holder", &badge);
    Object& label = Widget("Label", &holder);
    auto& view = badge.Add<SimpleCountView>();
    auto count = std::make_shared<FixedCount>();
    count->updateDelay = 0.5f;
    count->Show = true;
    count->Value = "3";
    view.m_Counter = count;
    view.m_CountLabel = label.Add<engine::Text>();
    view.m_CanvasGroup = group;
    view.m_ViewHolder = holder.Get<engine::Rect>();
    view.m_AlphaCurve.Keys = {{0, 0}, {1, 1}};
    // At speed 2 the curve, one second long, is run through in half a second.
    view.m_AnimationSpeed = 2;
    badge.SetActive(true);

    Seconds(0.4f);
    EXPECT_FALSE(view.Visible()) << "the first look comes after the delay";
    Seconds(0.2f);
    EXPECT_TRUE(view.Visible());
    EXPECT_EQ(view.m_CountLabel->Content, "3");
    // The look at 0.5 seconds started the slide and it is now 0.75: 0.25 seconds at speed 2 is
    // halfway, so alpha is 0.5 and the holder is at 25, half of its hidden position of 50.
    Seconds(0.15f);
    EXPECT_NEAR(group.Alpha, 0.5f, 0.05f);
    EXPECT_NEAR(view.m_ViewHolder->Position.x, 25, 3);
    Seconds(0.5f);
    EXPECT_NEAR(group.Alpha, 1, 0.01f);

    count->Show = false;
    // Up to 0.5 seconds until the next look and 0.5 for sliding out, with 0.2 to spare.
    Seconds(1.2f);
    EXPECT_NEAR(group.Alpha, 0, 0.01f);
    EXPECT_NEAR(view.m_ViewHolder->Position.x, 50, 0.5f);
}

TEST_F(UiFixture, ModelsArePutAwayWhileTheHeroSitsInAVehicle) {
    auto& interactions = World().Create("Interactions").Add<PlayerInteractionsManager>();
    Object& model = World().Create("Wings");
    // The hider is given only the models, not the manager, so it has to find the manager in the
    // scene by itself.
    World().Create("Hider").Add<HideMe>().Models = {model};
    Frames();
    EXPECT_TRUE(model.ActiveSelf());
    interactions.sitInVehicle = true;
    // A single frame is enough each way, so the hider has to follow the flag from frame to frame
    // and not just read it on waking.
    Frames();
    EXPECT_FALSE(model.ActiveSelf());
    interactions.sitInVehicle = false;
    Frames();
    EXPECT_TRUE(model.ActiveSelf());
}

}  // namespace
}  // namespace game
