/*
 * Turns a plan into the city's world data: the street grid comes first, the coast follows from
 * plan and grid, and one pen then draws streets, shore, harbour and blocks.
 */
#include "bake/city/City.h"

#include "bake/city/scenery/Scenery.h"

namespace bake::city {

City City::Build(const CityPlan& plan) {
    City city;
    const StreetGrid grid(plan);
    const Coast coast(plan, grid);
    Site site{plan, city, engine::Random(plan.Seed)};
    const Pen pen(site);

    city.Roads = RoadGraph(grid);
    city.Sidewalks = SidewalkGraph(grid);
    DrawStreets(pen, grid);
    DrawShore(pen, coast);
    DrawHarbour(pen, coast);
    for (const Block& block : grid.Blocks) DrawBlock(pen, block);
    pen.At(Lift(plan.Start, kKerbHeight)).Mark("HeroStart");
    return city;
}

}  // namespace bake::city
