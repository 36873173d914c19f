// A set of enumeration values stored as one bit per value (bit n for value n)
// in an unsigned integer of a fixed width, so that it can sit inside a record
// that crosses to another library.
#pragma once

#include <initializer_list>
#include <type_traits>

template <typename Enum, typename Bits>
class TEnumSet {
  static_assert(std::is_enum_v<Enum> && std::is_unsigned_v<Bits>);

 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<Enum> values) {
    for (Enum v : values) Include(v);
  }
  static constexpr TEnumSet FromBits(Bits bits) {
    TEnumSet s;
    s.fBits = bits;
    return s;
  }

  constexpr bool Contains(Enum v) const { return (fBits & Bit(v)) != 0; }
  constexpr void Include(Enum v) { fBits = static_cast<Bits>(fBits | Bit(v)); }
  constexpr void Exclude(Enum v) { fBits = static_cast<Bits>(fBits & ~Bit(v)); }
  constexpr Bits ToBits() const { return fBits; }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  static constexpr Bits Bit(Enum v) { return static_cast<Bits>(Bits{1} << static_cast<unsigned>(v)); }
  Bits fBits = 0;
};
