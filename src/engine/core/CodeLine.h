#pragma once

namespace engine {

/// A line of the program's source, taken where a call is written when it is a default argument:
/// `void Push(CodeLine from = CodeLine::Here())` tells which caller pushed.
struct CodeLine {
    const char* File = "";
    int Line = 0;

    static constexpr CodeLine Here(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return {file, line};
    }
};

}  // namespace engine
