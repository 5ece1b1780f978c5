// The check of the fuzz targets: a broken promise stops the run with the input that broke it.
#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace korvale::fuzz {

inline void require(bool holds, const char* what, const QString& input)
{
    if (!holds) {
        std::fprintf(stderr, "%s: \"%s\"\n", what, input.toUtf8().constData());
        std::abort();
    }
}

}  // namespace korvale::fuzz
