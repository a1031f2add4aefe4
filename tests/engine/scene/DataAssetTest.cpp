/*
 * Checks that a data file becomes one object shared by the components that name it. The file names
 * its own class, whose hooks write to a list the test reads. Loading goes through an Application
 * set on a temporary folder, so the files are written before they are asked for.
 */
#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/scene/Application.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// Outlives the Application, so the disable that comes with its end can still be written and read.
std::vector<std::string> heard;

class Prices : public Data<Prices> {
public:
    std::vector<int> Values;
    static void Describe(Fields<Prices>& fields) { fields.Add("Values", &Prices::Values); }

private:
    void OnEnable() override { heard.push_back("enable " + Path()); }
    void OnDisable() override { heard.push_back("disable " + Path()); }
};
REGISTER_TYPE(Prices);

class SalePrices : public Prices {
public:
    float Discount = 0;
    static void Describe(Fields<SalePrices>& fields) {
        fields.Extends<Prices>();
        fields.Add("Discount", &SalePrices::Discount);
    }
};
REGISTER_TYPE(SalePrices);

class Shop : public Component {
public:
    std::shared_ptr<Prices> List;
    static void Describe(Fields<Shop>& fields) { fields.Add("List", &Shop::List); }
};
REGISTER_TYPE(Shop);

TEST(DataAsset, IsSharedByItsHoldersReadAsItsNamedClassAndToldWhenTheGameEnds) {
    support::TempFolder folder;
    folder.Write("data/prices.yaml", "type: SalePrices\nValues: [5, 10]\nDiscount: 0.5\n");
    folder.Write("scenes/S.yaml", R"(
objects:
  A: {components: {Shop: {List: data/prices.yaml}}}
  B: {components: {Shop: {List: data/prices.yaml}}}
)");
    heard.clear();
    {
        Application app({{folder.Path()}});
        app.World().LoadScene("S");
        // LoadScene only asks for the switch; this frame carries it out, and A and B can be found
        // after it.
        app.World().Frame(0.01f);
        Prices& a = *app.World().Find("A")->Get<Shop>()->List;
        const Prices& b = *app.World().Find("B")->Get<Shop>()->List;
        ASSERT_NE(dynamic_cast<SalePrices*>(&a), nullptr);
        EXPECT_EQ(dynamic_cast<SalePrices&>(a).Discount, 0.5f);
        // Written through A's holder and read through B's: 20 shows up in both only if they hold
        // one object.
        a.Values.push_back(20);
        EXPECT_THAT(b.Values, testing::ElementsAre(5, 10, 20));
        EXPECT_THAT(heard, testing::ElementsAre("enable data/prices.yaml"));
    }
    EXPECT_THAT(heard, testing::ElementsAre("enable data/prices.yaml", "disable data/prices.yaml"));
}

TEST(DataAsset, ANamedClassMustDeriveFromTheOneTheFieldHolds) {
    support::TempFolder folder;
    folder.Write("data/wrong.yaml", "type: Shop\n");
    Application app({{folder.Path()}});
    // Shop is registered, so the name is known; it fails because a Shop is not a Prices.
    EXPECT_THROW(app.Assets().Get<Prices>("data/wrong.yaml"), ContentError);
}

}  // namespace
}  // namespace engine
