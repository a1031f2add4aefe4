#include <exception>

#include <fmt/format.h>

#include "bake/frame/Baker.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fmt::print(stderr, "usage: bake <art folder> <output folder>\n");
        return 2;
    }
    try {
        bake::BakeAll(argv[1], argv[2]);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
    return 0;
}
