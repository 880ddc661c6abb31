#include <gtest/gtest.h>
TEST(Smoke2, Runs) { EXPECT_EQ(1 + 1, 2); }
