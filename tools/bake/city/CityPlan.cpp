/*
 * Reads a city plan out of a node tree and fails at the entry at fault when the streets, block
 * rows or colour names do not fit together. Order matters: the street lines come before the
 * blocks, whose counts are checked against them, and the colour table before the lists that pick
 * from it by name.
 */
#include "bake/city/CityPlan.h"

#include "engine/assets/Reader.h"

namespace bake::city {
namespace {

using engine::Node;

constexpr float kClosestStreets = 70;  // leaves room for two rows of buildings and a yard

// A plain number is a street's position, a map with the one key `Avenue` an avenue's. Positions
// must rise by 70 m or more: 0, 70, 150 passes, while 0, 60 or a falling list fails.
std::vector<StreetLine> ReadLines(const Node& list) {
    std::vector<StreetLine> lines;
    for (const Node& item : list.Items()) {
        if (item.IsMap()) item.AllowKeys({"Avenue"});
        const StreetLine line{item.IsMap() ? item.At("Avenue").Float() : item.Float(), item.IsMap()};
        if (!lines.empty() && line.At - lines.back().At < kClosestStreets)
            item.Fail(fmt::format("a street must lie at least {} m beyond the one before", kClosestStreets));
        lines.push_back(line);
    }
    if (lines.size() < 2) list.Fail("at least two streets are needed");
    return lines;
}

// Refuses an empty list, so a plan that was read has at least one entry to pick from in each list
// that comes through here.
std::vector<std::string> ReadNames(const Node& list) {
    if (list.Items().empty()) list.Fail("at least one entry is needed");
    return engine::Reader().Read<std::vector<std::string>>(list);
}

}  // namespace

CityPlan CityPlan::Read(const Node& node) {
    node.AllowKeys({"kind", "Seed", "NorthSouth", "EastWest", "Blocks", "Coast", "Start", "Port", "Lighthouse", "Pier",
                    "Plots", "Shops", "Billboards", "Walls", "Accents", "Roofs", "Glass", "Colors"});
    engine::Reader reader;
    CityPlan plan;
    plan.Seed = node.At("Seed").Int();
    plan.NorthSouth = ReadLines(node.At("NorthSouth"));
    plan.EastWest = ReadLines(node.At("EastWest"));
    for (const Node& row : node.At("Blocks").Items()) {
        plan.Blocks.push_back(reader.Read<std::vector<BlockUse>>(row));
        // Blocks lie between streets, so five streets take four blocks. An empty row fails too, as
        // `ReadLines` lets through no fewer than two streets.
        if (plan.Blocks.back().size() + 1 != plan.NorthSouth.size())
            row.Fail("a row needs one block between each two streets");
    }
    if (plan.Blocks.size() + 1 != plan.EastWest.size())
        node.At("Blocks").Fail("one row is needed between each two streets");
    for (const Node& point : node.At("Coast").Items()) {
        point.AllowKeys({"At", "Shore"});
        plan.Coast.push_back({point.At("At").AsVec2(), reader.Read<ShoreKind>(point.At("Shore"))});
    }
    plan.Start = node.At("Start").AsVec2();
    plan.Port = node.At("Port").AsVec2();
    plan.Lighthouse = node.At("Lighthouse").AsVec2();
    plan.Pier = node.At("Pier").AsVec2();
    plan.Plots = ReadNames(node.At("Plots"));
    plan.Shops = ReadNames(node.At("Shops"));
    plan.Billboards = ReadNames(node.At("Billboards"));
    for (const Node::Entry& color : node.At("Colors").Entries()) plan.Colors[color.Name()] = color.Value.AsColor();
    // Looks each name up in `plan.Colors`, so it may run only once that table is filled; an
    // unknown name fails at its own node.
    const auto colors = [&](const char* key) {
        for (const Node& name : node.At(key).Items())
            if (!plan.Colors.contains(name.Text())) name.Fail("no colour is called " + name.Text());
        return ReadNames(node.At(key));
    };
    plan.Walls = colors("Walls");
    plan.Accents = colors("Accents");
    plan.Roofs = colors("Roofs");
    plan.Glass = colors("Glass");
    return plan;
}

}  // namespace bake::city
