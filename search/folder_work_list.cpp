/*
 * The tree lives in a flat vector indexed by Node, in the order nodes were added. Links to the
 * parent, the first and last child and the next sibling give the walk's pre-order. NodeAt keeps a
 * mutable cursor that pairs a position with its node, so rising positions step forward from the
 * last answer. AddChild drops the cursor whenever the new node might shift positions already
 * counted.
 */
#include "search/folder_work_list.h"

#include <algorithm>
#include <stdexcept>

void FolderWorkList::Clear() {
    nodes_.clear();
    cursorNode_ = kNoNode;
    cursorPosition_ = 0;
}

FolderWorkList::Node FolderWorkList::AddChild(Node parent, std::string text, std::u16string name, bool textExact) {
    // Indices stay below kNoNode, so no node ever equals the sentinel.
    if (nodes_.size() >= kNoNode - 1) throw std::length_error("folder work list is full");
    auto node = static_cast<Node>(nodes_.size());
    // The parent's child count before the increment numbers the siblings: 0 for the first child, 1
    // for the second.
    const std::uint32_t siblingNumber = parent == kNoNode ? 0 : nodes_[parent].children;
    nodes_.push_back({std::move(text), std::move(name), parent, kNoNode, kNoNode, kNoNode, textExact, siblingNumber, 0});
    if (parent != kNoNode) {
        FolderNode& owner = nodes_[parent];
        ++owner.children;
        if (owner.lastChild == kNoNode) owner.firstChild = node;
        else nodes_[owner.lastChild].nextSibling = node;
        owner.lastChild = node;
    } else if (node != 0) {
        throw std::logic_error("the folder work list has one root");
    }
    // A child of a node off the cursor's ancestor chain may land at or before the cursor's
    // position and shift it. Clearing the cursor makes NodeAt restart from the root.
    if (!LandsAfterCursor(parent)) cursorNode_ = kNoNode;
    return node;
}

bool FolderWorkList::LandsAfterCursor(Node parent) const {
    // A new last child follows its parent's whole subtree, so it lands after the cursor
    // when the parent is the cursor's node or one of its ancestors.
    for (Node node = cursorNode_; node != kNoNode; node = nodes_[node].parent)
        if (node == parent) return true;
    return false;
}

FolderWorkList::Node FolderWorkList::NextInWalk(Node node) const {
    // Pre-order: the first child if there is one, otherwise the next sibling of this node or of
    // its nearest ancestor that has one.
    if (nodes_[node].firstChild != kNoNode) return nodes_[node].firstChild;
    for (; node != kNoNode; node = nodes_[node].parent)
        if (nodes_[node].nextSibling != kNoNode) return nodes_[node].nextSibling;
    return kNoNode;
}

FolderWorkList::Node FolderWorkList::NodeAt(std::size_t position) const {
    if (position >= nodes_.size()) throw std::out_of_range("no folder node at this position");
    // Going backwards restarts at position 0, which is the root. Example: with the cursor at 7,
    // asking for 3 steps three times from node 0.
    if (cursorNode_ == kNoNode || position < cursorPosition_) {
        cursorNode_ = 0;
        cursorPosition_ = 0;
    }
    while (cursorPosition_ < position) {
        cursorNode_ = NextInWalk(cursorNode_);
        ++cursorPosition_;
    }
    return cursorNode_;
}

std::vector<std::uint32_t> FolderWorkList::SiblingNumbers(Node node) const {
    std::vector<std::uint32_t> numbers;
    // The root is left out, so a first-level child yields a single number.
    for (; node != kNoNode && nodes_[node].parent != kNoNode; node = nodes_[node].parent)
        numbers.push_back(nodes_[node].siblingNumber);
    std::reverse(numbers.begin(), numbers.end());
    return numbers;
}

FolderPaths FolderWorkList::PathsOf(Node node) const {
    const std::string& rootText = nodes_[0].text;
    std::vector<Node> chain;  // the node and its ancestors, nearest first
    for (; node != kNoNode; node = nodes_[node].parent) chain.push_back(node);

    FolderPaths paths;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const FolderNode& folder = nodes_[*it];
        paths.text += folder.text;
        paths.wide += folder.name;
        // One lossy name anywhere on the chain marks the whole text path as lossy.
        paths.textNamesIt = paths.textNamesIt && folder.textExact;
        // The root's text is a whole folder path already; every other name gets its separator.
        bool isRoot = *it == 0;
        if (!isRoot && (*it == chain.front() || folder.text != rootText)) {
            paths.text += '\\';
            paths.wide += u'\\';
        }
    }
    return paths;
}
