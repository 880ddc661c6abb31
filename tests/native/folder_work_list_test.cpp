#include "search/folder_work_list.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds the tree of the worked example the way the walk does: children are added to the
// node being visited, in the order the directory search returned them.
TEST(FolderWorkList, PositionsFollowDepthFirstPreOrderWhileTheWalkAddsChildren) {
    FolderWorkList list;
    auto root = list.AddChild(FolderWorkList::kNoNode, "D:\\Work\\", u"D:\\Work\\");
    auto a = list.AddChild(root, "A", u"A");
    auto b = list.AddChild(root, "B", u"B");
    list.AddChild(root, "C", u"C");
    EXPECT_EQ(list.NodeAt(1), a);
    auto a1 = list.AddChild(a, "A1", u"A1");
    list.AddChild(a, "A2", u"A2");
    EXPECT_EQ(list.NodeAt(2), a1);
    EXPECT_EQ(list.NodeAt(4), b);
    list.AddChild(b, "B1", u"B1");

    std::vector<std::string> paths;
    for (std::size_t position = 1; position < list.Count(); ++position) paths.push_back(list.NodePaths(position).text);
    EXPECT_EQ(paths, (std::vector<std::string>{"D:\\Work\\A\\", "D:\\Work\\A\\A1\\", "D:\\Work\\A\\A2\\",
                                               "D:\\Work\\B\\", "D:\\Work\\B\\B1\\", "D:\\Work\\C\\"}));
    EXPECT_EQ(list.Count(), 7u);
}

TEST(FolderWorkList, NodeOperationsAndClear) {
    FolderWorkList list;
    auto root = list.AddChild(FolderWorkList::kNoNode, "C:\\", u"C:\\");
    auto child = list.AddChild(root, "x", u"x");
    EXPECT_EQ(list.Parent(child), root);
    EXPECT_EQ(list.Parent(root), FolderWorkList::kNoNode);
    EXPECT_EQ(list.PathsOf(child).text, "C:\\x\\");
    EXPECT_EQ(list.PathsOf(child).wide, u"C:\\x\\");
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_THROW(list.NodeAt(0), std::out_of_range);
}

TEST(FolderWorkList, WidePathFollowsTheRealNamesAndTellsWhenTheTextIsLossy) {
    FolderWorkList list;
    auto root = list.AddChild(FolderWorkList::kNoNode, "C:\\D\\", u"C:\\D\\");
    auto korean = list.AddChild(root, "??", u"\uD55C\uAE00", false);
    list.AddChild(korean, "sub", u"sub");
    FolderPaths paths = list.NodePaths(2);
    EXPECT_EQ(paths.text, "C:\\D\\??\\sub\\");
    EXPECT_EQ(paths.wide, u"C:\\D\\\uD55C\uAE00\\sub\\");
    EXPECT_FALSE(paths.textNamesIt);
    EXPECT_TRUE(list.NodePaths(0).textNamesIt);
}

TEST(FolderWorkList, AnAncestorWhoseTextEqualsTheRootsGetsNoSeparator) {
    // The root's text is a whole path already; any ancestor with that same text is joined
    // without a separator after it, which the root always is.
    FolderWorkList list;
    auto root = list.AddChild(FolderWorkList::kNoNode, "R", u"R");
    auto same = list.AddChild(root, "R", u"R");
    list.AddChild(same, "x", u"x");
    EXPECT_EQ(list.NodePaths(1).text, "RR\\");
    EXPECT_EQ(list.NodePaths(2).text, "RRx\\");
}

// Against a plain pre-order listing of a random tree, whatever order the nodes are asked for.
TEST(FolderWorkList, LookupByPositionMatchesAPlainPreOrderForAnyAccessOrder) {
    std::mt19937 random(7);
    FolderWorkList list;
    list.AddChild(FolderWorkList::kNoNode, "r", u"r");
    std::vector<std::vector<FolderWorkList::Node>> children(1);
    for (int i = 0; i < 300; ++i) {
        auto parent = static_cast<FolderWorkList::Node>(random() % list.Count());
        auto node = list.AddChild(parent, "n" + std::to_string(i), u"n");
        children.resize(node + 1);
        children[parent].push_back(node);
        if (i % 7 == 0) list.NodeAt(random() % list.Count());  // move the cursor about
    }
    std::vector<FolderWorkList::Node> preOrder, stack{0};
    while (!stack.empty()) {
        auto node = stack.back();
        stack.pop_back();
        preOrder.push_back(node);
        for (auto it = children[node].rbegin(); it != children[node].rend(); ++it) stack.push_back(*it);
    }
    ASSERT_EQ(preOrder.size(), list.Count());
    for (std::size_t position = 0; position < preOrder.size(); ++position)
        EXPECT_EQ(list.NodeAt(position), preOrder[position]) << position;
    for (std::size_t position = preOrder.size(); position-- > 0;)
        EXPECT_EQ(list.NodeAt(position), preOrder[position]) << position;
    // The sibling numbers down to each node order the nodes as the walk visits them.
    for (std::size_t position = 1; position < preOrder.size(); ++position)
        EXPECT_LT(list.SiblingNumbers(preOrder[position - 1]), list.SiblingNumbers(preOrder[position])) << position;
    EXPECT_EQ(list.NextInWalk(preOrder.back()), FolderWorkList::kNoNode);
    EXPECT_EQ(list.NextInWalk(preOrder[5]), preOrder[6]);
}

}  // namespace
