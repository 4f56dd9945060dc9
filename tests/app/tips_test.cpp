/*
 * Checks the tip rotation that nextTipIndex gives: starting after tip 1 it steps through 2 to 17
 * and wraps back to 1, and any index outside the list lands within 1 to kTipCount.
 */
#include "app/tips.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelvo;

TEST(Tips, SeventeenOpensShowTipsTwoToSeventeenThenOne) {
  std::vector<int> shown;
  int index = 1;  // start-up showed tip 1
  // Each result is fed back in, so the seventeenth call starts from 17 and must wrap.
  for (int open = 0; open < 17; ++open) shown.push_back(index = nextTipIndex(index));
  std::vector<int> expected;
  for (int tip = 2; tip <= 17; ++tip) expected.push_back(tip);
  expected.push_back(1);
  EXPECT_EQ(shown, expected);
}

TEST(Tips, IndexOutsideTheListStaysInsideIt) {
  for (int index : {0, -1, -18, 18, 1000}) {
    const int next = nextTipIndex(index);
    EXPECT_GE(next, 1) << index;
    EXPECT_LE(next, kTipCount) << index;
  }
  for (const std::string& tip : defaultTips()) EXPECT_FALSE(tip.empty());
}
