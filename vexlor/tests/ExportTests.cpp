// The shape of libVexlor.so: exactly five exported functions, the tag
// library's copy inside it hidden, and nothing of the program linked in.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "VexlorLibrary.h"

using testsupport::RunCommand;
using testsupport::ShellQuote;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(Exports, AreExactlyTheFiveFunctions) {
  std::string output;
  ASSERT_EQ(RunCommand("nm -D --defined-only " + ShellQuote(VEXLOR_LIBRARY_PATH), &output), 0);
  std::set<std::string> names;
  for (const auto& line : Lines(output)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name + " " + type);
  }
  const std::set<std::string> expected = {"Vexlor_Abort T", "Vexlor_Analize T", "Vexlor_CopyFrames T",
                                          "Vexlor_CountFrames T", "Vexlor_FreeAnalizeResult T"};
  EXPECT_EQ(names, expected) << output;
}

TEST(Exports, CarryTheTagLibraryHidden) {
  // The tag library is inside (its stream classes are linked in) but none of
  // its symbols is dynamic: the program's own copy cannot clash with it.
  std::string all, dynamic;
  ASSERT_EQ(RunCommand("nm -C " + ShellQuote(VEXLOR_LIBRARY_PATH), &all), 0);
  ASSERT_EQ(RunCommand("nm -C -D " + ShellQuote(VEXLOR_LIBRARY_PATH), &dynamic), 0);
  EXPECT_NE(all.find("tags::"), std::string::npos);
  EXPECT_EQ(dynamic.find("tags::"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("vexlor::"), std::string::npos) << dynamic;
}

TEST(Exports, NeedOnlySystemLibraries) {
  std::string output;
  ASSERT_EQ(RunCommand("readelf -d " + ShellQuote(VEXLOR_LIBRARY_PATH), &output), 0);
  const std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  const std::regex system(R"(lib(stdc\+\+|gcc_s|c|m|z|asan|ubsan)\.so(\.[0-9]+)*)");
  int count = 0;
  for (const auto& line : Lines(output)) {
    std::smatch m;
    if (!std::regex_search(line, m, needed)) continue;
    ++count;
    EXPECT_TRUE(std::regex_match(m[1].str(), system)) << m[1];
  }
  EXPECT_GT(count, 0);
}

TEST(Exports, BindByNameAndAbortAnswersTrue) {
  const auto& api = vexlortest::Vexlor();
  EXPECT_EQ(api.Abort(), -1);
}
