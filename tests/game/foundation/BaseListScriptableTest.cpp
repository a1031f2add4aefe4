/*
 * Checks a list kept as an asset, using a small record type made for the purpose. The list's text
 * is written to a temporary folder and loaded through the application's assets, which hand out one
 * shared object per name.
 */
#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "game/foundation/lists/BaseListScriptable.h"
#include "support/TempFolder.h"

namespace game {
namespace {

// The names given to Describe are the ones used in the asset's text. The defaulted comparison is
// what lets Contains find a record by the values of its fields.
struct GemPack {
    int Gems = 0;
    int Price = 0;

    static void Describe(engine::Fields<GemPack>& fields) {
        fields.Add("Gems", &GemPack::Gems);
        fields.Add("Price", &GemPack::Price);
    }
    bool operator==(const GemPack&) const = default;
};

// The list class passes itself to its base and is registered under its name, so that the assets
// can load it by type.
class GemPacks : public BaseListScriptable<GemPack, GemPacks> {};
REGISTER_TYPE(GemPacks);

class ListTest : public testing::Test {
protected:
    std::shared_ptr<GemPacks> Load(const std::string& name, const std::string& text) {
        folder.Write(name, text);
        return app.Assets().Get<GemPacks>(name);
    }

    support::TempFolder folder;
    // Declared after the folder, whose path it takes and which must outlive it.
    engine::Application app{{{folder.Path()}}};
};

TEST_F(ListTest, HoldsTheDesignersElementsAndComparesRecordsFieldByField) {
    const auto packs = Load("lists/gems.yaml", "m_Details: [{Gems: 10, Price: 1}, {Gems: 50, Price: 4}]\n");
    ASSERT_EQ(packs->Count(), 2);
    EXPECT_EQ((*packs)[1].Gems, 50);
    EXPECT_TRUE(packs->Contains({50, 4}));
    EXPECT_FALSE(packs->Contains({50, 5}));
    // With two elements, index 2 is the first one outside.
    EXPECT_THROW((*packs)[2], std::out_of_range);
    packs->Add({100, 7});
    // Asking again gives the same object, so the element added in memory is counted.
    EXPECT_EQ(app.Assets().Get<GemPacks>("lists/gems.yaml")->Count(), 3);
    packs->Clear();
    EXPECT_EQ(packs->Count(), 0);
    EXPECT_FALSE(packs->Contains({10, 1}));
}

TEST_F(ListTest, AnAssetThatNeverHadAListStaysWithoutOne) {
    const auto none = Load("lists/none.yaml", "");
    // Without m_Details in the text there is no list to add to, and the call is passed over
    // quietly. An empty list written out, as below, does take elements.
    none->Add({1, 1});
    EXPECT_EQ(none->Count(), 0);
    EXPECT_FALSE(none->Contains({1, 1}));
    EXPECT_THROW((*none)[0], std::out_of_range);
    const auto empty = Load("lists/empty.yaml", "m_Details: []\n");
    empty->Add({1, 1});
    EXPECT_EQ(empty->Count(), 1);
}

}  // namespace
}  // namespace game
