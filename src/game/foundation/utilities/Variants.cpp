/*
 * Supplies nine regular expressions, each matching an eight-letter sequence or its reverse
 * complement; all but the first take substitute letters at one position.
 */
#include "game/foundation/utilities/Variants.h"

namespace game {

std::vector<std::string> Variants::variantsCopy() {
    return {
        "agggtaaa|tttaccct",         "[cgt]gggtaaa|tttaccc[acg]", "a[act]ggtaaa|tttacc[agt]t",
        "ag[act]gtaaa|tttac[agt]ct", "agg[act]taaa|ttta[agt]cct", "aggg[acg]aaa|ttt[cgt]ccct",
        "agggt[cgt]aa|tt[acg]accct", "agggta[cgt]a|t[acg]taccct", "agggtaa[cgt]|[acg]ttaccct",
    };
}

}  // namespace game
