#pragma once

// The error codes a caller gets back from a property assignment or a late-bound call, written out
// as numbers: the tests state what a caller must see, not what the code under test calls them.

constexpr int Ok = 0;
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int NoSuchMember = 438;
