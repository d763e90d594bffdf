#pragma once
// The tests' own BR Code reader: "id, two-digit length, value" fields, the
// lengths checked to add up and the CRC recomputed.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "bankslips/pix/brcode.h"

namespace orvex::bankslips::leitor {

inline std::map<std::string, std::string> LeCampos(const std::string& s) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    EXPECT_LE(i + 4, s.size()) << s;
    if (i + 4 > s.size()) break;
    const std::string id = s.substr(i, 2);
    const size_t n = std::stoul(s.substr(i + 2, 2));
    EXPECT_LE(i + 4 + n, s.size()) << id;
    out[id] = s.substr(i + 4, n);
    i += 4 + n;
  }
  return out;
}

inline void ConfereCRC(const std::string& qr) {
  ASSERT_GT(qr.size(), 8u);
  char crc[8];
  std::snprintf(crc, sizeof crc, "%04X", CRC16CCITT(qr.substr(0, qr.size() - 4)));
  EXPECT_EQ(qr.substr(qr.size() - 8, 4), "6304");
  EXPECT_EQ(qr.substr(qr.size() - 4), crc);
}

}  // namespace orvex::bankslips::leitor
