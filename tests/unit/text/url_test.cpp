// SPDX-FileCopyrightText: 2026 Halvik
// SPDX-License-Identifier: Apache-2.0

#include "text/url.h"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(Url, HasAHost) {
  EXPECT_EQ(hostOfUrl("https://diagnostic.halvik.example/diagnosticsubmit"),
            "diagnostic.halvik.example");
  for (const char* url :
       {"http://a.example", "http://a.example:80", "http://a.example:80/b:c@d",
        "http://me@a.example/", "http://me:word@a.example?b", "http://a.example#:"}) {
    EXPECT_EQ(hostOfUrl(url), "a.example") << url;
  }
  EXPECT_EQ(hostOfUrl("http://[2001:db8::1]:80/x"), "[2001:db8::1]");
  EXPECT_EQ(hostOfUrl("http://[2001:db8::1]"), "[2001:db8::1]");
}

TEST(Url, HasNone) {
  for (const char* url : {"", "a.example", "http://", "http:///x"}) {
    EXPECT_EQ(hostOfUrl(url), "") << url;
  }
}

}  // namespace
}  // namespace text
