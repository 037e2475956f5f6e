#pragma once

#include <string>

// Lists and settings that several window tests start from, each file as the program reads it.

// The window stands well inside the screen, so the popup menu has room left of the pointer.
inline const std::string placedWindow = "[Window]\r\nLeft=300\r\nTop=100\r\nWidth=400\r\nHeight=300\r\n";

// Three entries, no tabs.
inline const std::string threeEntries = "Name,Town,Phone\r\n"
                                        "Ada,London,555 0101\r\n"
                                        "Bob,Paris,555 0102\r\n"
                                        "Cid,Rome,555 0103\r\n";

// Two entries on tabs of their own.
inline const std::string twoTabbedEntries = "Name,Phone,Tab\r\nZoe,555 0101,Work\r\nAdam,555 0102,Home\r\n";

// One entry with a number to dial: the modem tests' list.
inline const std::string oneNumber = "Name,Phone\r\nZoe,0123 456\r\n";
