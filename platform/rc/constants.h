// The platform's constants that scripts use without including the
// platform's headers: styles, dialog results, languages, class names.
#pragma once

#include <span>

namespace rc {

struct NumericConstant {
    const char* name;
    long long value;
};

struct StringConstant {
    const char* name;
    const char* value;
};

std::span<const NumericConstant> numeric_constants();
std::span<const StringConstant> string_constants();

} // namespace rc
