/*
 * Checks which texts convert to a 32-bit int, in decimal or in hex after a dollar sign, and that
 * the others throw ConversionError with the text quoted.
 */
#include "platform/StrToInt.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

using zarvok::ConversionError;
using zarvok::StrToInt;

TEST(StrToInt, AcceptsBlanksSignsAndHex) {
    const struct {
        const char* text;
        // The lowest value is written as a subtraction because 2147483648 does not fit an int
        // before the minus is applied.
        int value;
    } cases[] = {
        {"1423", 1423},
        {"  42", 42},
        {"+7", 7},
        {"-5", -5},
        {"$FF", 255},
        {"$ff", 255},
        {"-$10", -16},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
        {"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RefusesWhatIsNoWholeNumber) {
    // Blanks may lead but not trail, and a tab is no blank. The two ten-digit numbers lie one past
    // either end of the range.
    for (const char* text : {"", " ", "-", "+", "$", "2147483648", "-2147483649", "12a", "12 ",
                             "1.5", "0x10", "$G", "--1", "\t5", "99999999999999999999"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid integer value.");
        }
    }
}
