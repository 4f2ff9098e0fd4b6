// scripts/fuzz-run on stand-ins for a libFuzzer target whose inputs keep state from one to the next:
// an input "set" makes a later input "use" of the same process fail with a sanitizer's report, so
// that the input saved as failing passes alone and only the sequence reproduces the failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/Support_TempFolder.h"

namespace {

const std::string kFuzzRun = std::string(QUORRIN_SOURCE_ROOT) + "/scripts/fuzz-run";

// The stand-in: libFuzzer's arguments, its inputs (files, and the files of a folder in name order)
// run in order, each written where QUORRIN_FUZZ_HISTORY names when `history` is set. The failure
// is a crash (a sanitizer's report) or running out of memory (libFuzzer's). With -max_total_time (a
// fuzzing run) the failing input is saved as libFuzzer saves it, the report shows in the run's log
// only when `reported` (fork mode shows no job's running out of memory), and the run fails with
// status `status` (0 as with -ignore_crashes).
std::string StandIn(bool history, int status, bool outOfMemory = false, bool reported = true) {
  std::string script = R"sh(#!/usr/bin/env bash
artifacts=./ fuzzing=0 inputs=()
for a in "$@"; do
  case "$a" in
    -artifact_prefix=*) artifacts=${a#*=} ;;
    -max_total_time=*) fuzzing=1 ;;
    -*) ;;
    *) if [ -d "$a" ]; then mapfile -t -O ${#inputs[@]} inputs < <(find "$a" -type f | sort); else inputs+=("$a"); fi ;;
  esac
done
set=0 n=0
for f in "${inputs[@]}"; do
  HISTORY
  n=$((n + 1))
  case "$(cat "$f")" in
    set) set=1 ;;
    use) if [ $set = 1 ]; then
           [ $fuzzing = 1 ] && [ REPORTED = 0 ] || REPORT
           [ $fuzzing = 0 ] && exit 1
           cp "$f" "${artifacts}KIND-$(sha1sum "$f" | cut -c1-40)"
           exit STATUS
         fi ;;
  esac
done
echo "#$n DONE cov: 1 ft: 1"
)sh";
  const std::string record =
      R"sh([ -z "${QUORRIN_FUZZ_HISTORY:-}" ] || cp "$f" "$QUORRIN_FUZZ_HISTORY/$$-$(printf %08d $n)")sh";
  script.replace(script.find("HISTORY"), 7, history ? record : ":");
  script.replace(script.find("STATUS"), 6, std::to_string(status));
  script.replace(script.find("REPORTED"), 8, reported ? "1" : "0");
  const std::string report =
      outOfMemory ? R"sh({ echo "==$$== ERROR: libFuzzer: out-of-memory (used: 2100Mb; exceeds: 2048Mb)"
                           echo "SUMMARY: libFuzzer: out-of-memory"; })sh"
                  : R"sh({ echo "==$$==ERROR: AddressSanitizer: heap-use-after-free on address 0x60200000$n"
                           echo "SUMMARY: AddressSanitizer: heap-use-after-free stand_in.c:12:3 in use"; })sh";
  script.replace(script.find("REPORT"), 6, report);
  script.replace(script.find("KIND"), 4, outOfMemory ? "oom" : "crash");
  return script;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a command line through the shell; answers its exit status and output.
int RunShell(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  output->clear();
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The corpus: the inputs in name order, each one line.
void WriteCorpus(const std::filesystem::path& folder, const std::vector<std::string>& inputs) {
  std::filesystem::create_directories(folder);
  for (size_t k = 0; k < inputs.size(); ++k)
    std::ofstream(folder / (std::to_string(k + 1) + "-" + inputs[k])) << inputs[k] << "\n";
}

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome FuzzRun(const TempFolder& scratch, bool history, int status, const std::vector<std::string>& inputs,
                bool outOfMemory = false, bool reported = true) {
  const std::string standIn = scratch.Path() + "/stand_in";
  std::ofstream(standIn) << StandIn(history, status, outOfMemory, reported);
  chmod(standIn.c_str(), 0755);
  WriteCorpus(std::filesystem::path(scratch.Path()) / "corpus", inputs);
  Outcome o;
  o.status =
      RunShell(kFuzzRun + " " + standIn + " 5 --corpus " + scratch.Path() + "/corpus --out " + scratch.Path() + "/out",
               &o.output);
  return o;
}

// The files the replay command names, in order.
std::vector<std::string> ReplayedFiles(const std::string& output, std::string* command) {
  for (const std::string& line : Lines(output)) {
    const std::string marker = ": replay them with: ";
    const size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    *command = line.substr(at + marker.size());
    std::vector<std::string> files;
    std::istringstream words(*command);
    for (std::string word; words >> word;)
      if (word[0] == '/' && word.find("/sequence/") != std::string::npos) files.push_back(word);
    return files;
  }
  return {};
}

// Whichever way the failing process's inputs are known (the history the stand-in writes, or the
// corpus in the order libFuzzer runs it), and whether or not the run's log reports the failure (in
// fork mode it does not report a job that ran out of memory), the replay of the sequence shrinks to
// the two inputs that fail together, in their order, and the command it prints fails as the run
// failed.
TEST(FuzzRun, AFailureThatTakesEarlierInputsShrinksToTheSequenceThatFails) {
  const struct {
    bool history, outOfMemory, reported;
    const char* summary;
    const char* report;
  } cases[] = {
      {true, false, true, "FAILED: 1 crash, exit status 1", "SUMMARY: AddressSanitizer: heap-use-after-free"},
      {false, false, true, "FAILED: 1 crash, exit status 1", "SUMMARY: AddressSanitizer: heap-use-after-free"},
      {true, true, false, "FAILED: 1 oom, exit status 1", "SUMMARY: libFuzzer: out-of-memory"},
  };
  for (const auto& c : cases) {
    TempFolder scratch("fuzz-run-sequence-");
    const Outcome o =
        FuzzRun(scratch, c.history, 1, {"a", "b", "set", "c", "d", "e", "use", "f"}, c.outOfMemory, c.reported);
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(Lines(o.output).front().find(c.summary), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("whose replay alone does not fail"), std::string::npos) << o.output;
    std::string command;
    const std::vector<std::string> files = ReplayedFiles(o.output, &command);
    ASSERT_EQ(files.size(), 2u) << c.summary << (c.history ? ", with" : ", without") << " a history:\n" << o.output;
    EXPECT_EQ(ReadText(files[0]), "set\n");
    EXPECT_EQ(ReadText(files[1]), "use\n");
    std::string replay;
    EXPECT_EQ(RunShell(command, &replay), 1) << command;
    EXPECT_NE(replay.find(c.report), std::string::npos) << replay;
  }
}

// The one line says how the run ended from what it saved, not only from its status: a run that
// went on after a crash (status 0) failed, and one without a failure did not.
TEST(FuzzRun, TheSummaryCountsTheFailuresSaved) {
  const struct {
    int status;
    std::vector<std::string> inputs;
    int exitStatus;
    const char* summary;
  } cases[] = {
      {0, {"set", "use"}, 1, "FAILED: 1 crash, exit status 0"},
      {1, {"set", "use"}, 1, "FAILED: 1 crash, exit status 1"},
      {0, {"set", "a"}, 0, "no failure in 5 s"},
  };
  for (const auto& c : cases) {
    TempFolder scratch("fuzz-run-summary-");
    const Outcome o = FuzzRun(scratch, true, c.status, c.inputs);
    EXPECT_EQ(o.status, c.exitStatus) << o.output;
    ASSERT_FALSE(o.output.empty());
    EXPECT_NE(Lines(o.output).front().find(c.summary), std::string::npos) << o.output;
  }
}

}  // namespace
