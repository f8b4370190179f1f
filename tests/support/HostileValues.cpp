/*
 * Supplies named texts that carry a meaning of their own in SQL, number parsing or character
 * encoding. The list is built on the first call, and later calls return a reference to the same
 * one.
 */
#include "HostileValues.h"

namespace testsupport {

const std::vector<Hostile>& hostileValues() {
    // The control character and the 7 are separate literals because "\x017" would be read as one
    // escape. The long value repeats five characters 2000 times, which makes its 10,000.
    static const std::vector<Hostile> values{
        {"quote", QStringLiteral("'")},
        {"two quotes", QStringLiteral("''")},
        {"always true", QStringLiteral("x' OR '1'='1")},
        {"line comment", QStringLiteral("--")},
        {"comment start", QStringLiteral("/*")},
        {"comment end", QStringLiteral("*/")},
        {"semicolon", QStringLiteral(";")},
        {"parameter", QStringLiteral(":P_LINHA")},
        {"double colon", QStringLiteral("::")},
        {"10,000 characters", QStringLiteral("1' --").repeated(2000)},
        {"tab", QStringLiteral("\t")},
        {"control character", QStringLiteral("\x01") + QStringLiteral("7")},
        {"line break", QStringLiteral("12\r\n34")},
        {"NUL", QStringLiteral("5") + QChar(0) + QStringLiteral("6")},
        {"greek", QStringLiteral("Ωμέγα")},
        {"chinese", QStringLiteral("数字")},
        {"arabic", QStringLiteral("مرحبا")},
        {"emoji", QStringLiteral("😀")},
        {"many digits", QStringLiteral("99999999999999999999999")},
        {"huge exponent", QStringLiteral("1e308")},
        {"small exponent", QStringLiteral("1E-5")},
        {"minus zero", QStringLiteral("-0")},
        {"lone minus", QStringLiteral("-")},
        {"blanks around", QStringLiteral(" 12 ")},
    };
    return values;
}

} // namespace testsupport
