// The main of every test program. A test program opens account sets as the program does,
// so it registers the computed stored queries first, as every program that opens account
// sets does; then it runs the tests.
#include <gtest/gtest.h>

#include "core/schema/ComputedQueries.h"

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
