// Reads an unsigned decimal number from the stream into its target; with no
// digit the target gets the default and the next character stays unread.
#pragma once

class AtStream;

class DecimalField {
 public:
  DecimalField(int& target, int defaultValue) : target_(target), default_(defaultValue) {}
  AtStream& read(AtStream& stream) const;

 private:
  int& target_;
  int default_;
};
