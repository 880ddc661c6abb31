#pragma once
// The folder work list: a tree of folder nodes, one per folder found, each holding only
// the folder's name. Positions number every node in depth-first pre-order. The walk asks
// for positions in increasing order while it appends children to the node it visits, so
// the lookup steps on from the last node it returned instead of starting from the root.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A folder as the walk hands it on: its text in code page 932 and its real path.
struct FolderPaths {
    std::string text;
    std::u16string wide;
    bool textNamesIt = true;  // false when a name on the path had no code page 932 form
};

class FolderWorkList {
public:
    using Node = std::uint32_t;
    static constexpr Node kNoNode = UINT32_MAX;

    void Clear();
    // Appends a node as the last child of `parent`, or as the root when `parent` is kNoNode.
    // `name` is the real name; `text` its code page 932 form, `textExact` false when that is lossy.
    Node AddChild(Node parent, std::string text, std::u16string name, bool textExact = true);

    std::size_t Count() const { return nodes_.size(); }
    Node NodeAt(std::size_t position) const;
    Node Parent(Node node) const { return nodes_[node].parent; }

    // The path of the node at `position`: the root's path joined to the names below it,
    // each followed by "\".
    FolderPaths NodePaths(std::size_t position) const { return PathsOf(NodeAt(position)); }
    FolderPaths PathsOf(Node node) const;
    // The node that comes after `node` in the walk's order as the list stands, or kNoNode.
    Node NextInWalk(Node node) const;
    // The number of each node on the way from the root's first level down to `node` among
    // its siblings, 0 for a first child: the walk visits nodes in the order of these.
    std::vector<std::uint32_t> SiblingNumbers(Node node) const;

private:
    struct FolderNode {
        std::string text;
        std::u16string name;
        Node parent = kNoNode;
        Node firstChild = kNoNode;
        Node lastChild = kNoNode;
        Node nextSibling = kNoNode;
        bool textExact = true;
        std::uint32_t siblingNumber = 0;
        std::uint32_t children = 0;
    };

    bool LandsAfterCursor(Node parent) const;

    std::vector<FolderNode> nodes_;  // in the order added, not by position
    mutable std::size_t cursorPosition_ = 0;
    mutable Node cursorNode_ = kNoNode;
};
