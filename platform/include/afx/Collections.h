// The class library's collections: an array that grows, a doubly linked list
// with positions, and a map; thin shapes over the standard containers with
// the operations and the out-of-range behaviour the user-interface code
// relies on.
#pragma once

#include <algorithm>
#include <cassert>
#include <map>
#include <vector>

#include "afx/CString.h"
#include "win32/types.h"

// Positions of a CList: opaque, null before the first and after the last.
struct __POSITION {};
using POSITION = __POSITION*;

// Reads and plain writes demand an index inside the array, while SetAtGrow, InsertAt and RemoveAt
// ignore a negative index and adapt one past the end.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  // -1 for an empty array, so a loop running up to and including it does nothing.
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  // Grows with default values or cuts.
  void SetSize(int size) { items_.resize(size > 0 ? size : 0); }
  void RemoveAll() { items_.clear(); }

  // A negative index turns into a huge size_t, so at() throws std::out_of_range for it just as for
  // one past the end.
  TYPE GetAt(int index) const { return items_.at(static_cast<size_t>(index)); }
  void SetAt(int index, ARG_TYPE value) { items_.at(static_cast<size_t>(index)) = value; }
  TYPE& ElementAt(int index) { return items_.at(static_cast<size_t>(index)); }
  TYPE& operator[](int index) { return ElementAt(index); }
  const TYPE& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
  TYPE* GetData() { return items_.data(); }

  // Writing beyond the end grows the array first.
  void SetAtGrow(int index, ARG_TYPE value) {
    if (index < 0) return;
    // With 2 items and index 5 the size becomes 6; items 2 to 4 hold default values.
    if (index >= GetSize()) SetSize(index + 1);
    items_[index] = value;
  }
  int Add(ARG_TYPE value) {
    items_.push_back(value);
    return GetSize() - 1;
  }
  void InsertAt(int index, ARG_TYPE value, int count = 1) {
    if (index < 0 || count <= 0) return;
    // Fills the gap up to the index first, as insert needs a position within the vector: 2 items
    // and index 5 give 5 items, then the new ones follow.
    if (index > GetSize()) SetSize(index);
    items_.insert(items_.begin() + index, count, value);
  }
  void RemoveAt(int index, int count = 1) {
    if (index < 0 || count <= 0 || index >= GetSize()) return;
    // Cuts the count to what is left: with 5 items, index 3 and count 10, only 2 go. Without this
    // the end iterator would pass the vector's end.
    count = std::min(count, GetSize() - index);
    items_.erase(items_.begin() + index, items_.begin() + index + count);
  }
  void Copy(const CArray& other) { items_ = other.items_; }
  // Gives the index at which the first appended item lands, which is the old size.
  int Append(const CArray& other) {
    int first = GetSize();
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    return first;
  }

 private:
  std::vector<TYPE> items_;
};

// The list owns its nodes, and a position is a node's address in disguise. A position therefore
// survives changes elsewhere in the list and ends only when its own node is removed. Copying is
// disabled because two lists would delete the same nodes.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
  struct Node {
    TYPE value;
    Node* prev;
    Node* next;
  };

 public:
  CList() = default;
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  ~CList() { RemoveAll(); }

  int GetCount() const { return count_; }
  int GetSize() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  // The head and tail accessors and removers need a list that is not empty.
  TYPE& GetHead() { return head_->value; }
  TYPE& GetTail() { return tail_->value; }
  POSITION AddHead(ARG_TYPE value) { return link(new Node{value, nullptr, head_}); }
  POSITION AddTail(ARG_TYPE value) { return link(new Node{value, tail_, nullptr}); }
  TYPE RemoveHead() {
    // Copied out first, because RemoveAt deletes the node that holds it.
    TYPE value = head_->value;
    RemoveAt(GetHeadPosition());
    return value;
  }
  TYPE RemoveTail() {
    TYPE value = tail_->value;
    RemoveAt(GetTailPosition());
    return value;
  }
  void RemoveAll() {
    while (head_) RemoveAt(GetHeadPosition());
  }

  POSITION GetHeadPosition() const { return positionOf(head_); }
  POSITION GetTailPosition() const { return positionOf(tail_); }
  // Gives the item at `position` and moves it to the next (null after the last).
  TYPE& GetNext(POSITION& position) const {
    Node* node = nodeOf(position);
    // The position moves on before the item is returned, so a caller that kept the old position
    // may remove that item and continue.
    position = positionOf(node->next);
    return node->value;
  }
  TYPE& GetPrev(POSITION& position) const {
    Node* node = nodeOf(position);
    position = positionOf(node->prev);
    return node->value;
  }
  TYPE& GetAt(POSITION position) const { return nodeOf(position)->value; }
  void SetAt(POSITION position, ARG_TYPE value) { nodeOf(position)->value = value; }
  POSITION InsertBefore(POSITION position, ARG_TYPE value) {
    // No position means the very front here, and the very end in InsertAfter.
    if (!position) return AddHead(value);
    Node* at = nodeOf(position);
    return link(new Node{value, at->prev, at});
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE value) {
    if (!position) return AddTail(value);
    Node* at = nodeOf(position);
    return link(new Node{value, at, at->next});
  }
  void RemoveAt(POSITION position) {
    // A missing neighbour means the node is at that end, so head_ or tail_ is changed instead;
    // removing the only node leaves both null.
    Node* node = nodeOf(position);
    (node->prev ? node->prev->next : head_) = node->next;
    (node->next ? node->next->prev : tail_) = node->prev;
    --count_;
    delete node;
  }
  // The search begins behind `after`, so passing the last result finds the next match: in 7, 3, 7
  // the second call for 7 gives the third item.
  POSITION Find(ARG_TYPE value, POSITION after = nullptr) const {
    for (Node* node = after ? nodeOf(after)->next : head_; node; node = node->next) {
      if (node->value == value) return positionOf(node);
    }
    return nullptr;
  }
  POSITION FindIndex(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    Node* node = head_;
    while (index--) node = node->next;
    return positionOf(node);
  }

 private:
  static POSITION positionOf(Node* node) { return reinterpret_cast<POSITION>(node); }
  static Node* nodeOf(POSITION position) {
    // Catches only null, and only in builds that keep assert; a position from another list goes
    // unnoticed.
    assert(position && "a position of this list");
    return reinterpret_cast<Node*>(position);
  }
  // The node carries its neighbours already.
  POSITION link(Node* node) {
    (node->prev ? node->prev->next : head_) = node;
    (node->next ? node->next->prev : tail_) = node;
    ++count_;
    return positionOf(node);
  }

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;
};

// Keys are kept sorted, so KEY needs an ordering that std::map can use.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
 public:
  int GetCount() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  // When the key is missing, `value` keeps what it held.
  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    auto it = items_.find(key);
    if (it == items_.end()) return FALSE;
    value = it->second;
    return TRUE;
  }
  // Adds a default value under a missing key, even when only read; Lookup tests without adding.
  VALUE& operator[](ARG_KEY key) { return items_[key]; }
  void SetAt(ARG_KEY key, ARG_VALUE value) { items_[key] = value; }
  BOOL RemoveKey(ARG_KEY key) { return items_.erase(key) ? TRUE : FALSE; }
  void RemoveAll() { items_.clear(); }
  // Visits every pair; the order is the keys' order.
  template <class Visit>
  void ForEach(Visit visit) const {
    // The visitor must not remove the pair it is given, as the loop still steps on from it.
    for (const auto& [key, value] : items_) visit(key, value);
  }

 private:
  std::map<KEY, VALUE> items_;
};

using CStringArray = CArray<CString, const CString&>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CPtrArray = CArray<void*, void*>;
using CPtrList = CList<void*, void*>;
