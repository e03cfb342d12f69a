// The pieces of a run that work without images: queue, error log, loader,
// output writing, side file names and the progress texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "common/TestUtil.h"
#include "engine/OutputFile.h"
#include "engine/OutputPlan.h"
#include "engine/clResizeTasks.h"
#include "engine/RunTexts.h"
#include "engine/WideText.h"
#include "engine/clResizedFileData.h"
#include "engine/clResizerErrors.h"
#include "engine/thrFileLoader.h"
#include "imaging/ImageLimits.h"

namespace scalora {
namespace {

using testing::TTempDir;

// Counts the living items: up when one is made, down when one is destroyed, also through a base
// pointer. The counter is atomic because items are made and freed on several threads, and it must
// outlive every item that refers to it.
struct TCountedItem : TContainerItem {
  TCountedItem(int value, std::atomic<int>& alive) : Value(value), Alive(alive) { ++Alive; }
  ~TCountedItem() override { --Alive; }
  int Value;
  std::atomic<int>& Alive;
};

TEST(Container, IsFirstInFirstOutAndFreesWhatItHolds) {
  std::atomic<int> alive{0};
  {
    TContainer queue;
    for (int i = 1; i <= 3; ++i) queue.Push(std::make_unique<TCountedItem>(i, alive));
    EXPECT_EQ(queue.Count(), 3);
    auto first = queue.Pop();
    ASSERT_TRUE(first);
    EXPECT_EQ(static_cast<TCountedItem&>(*first).Value, 1);
    // A popped item still knows its queue but no longer its neighbour, so holding it gives no way
    // into the items left behind.
    EXPECT_EQ(first->Owner, &queue);
    EXPECT_EQ(first->Next, nullptr);
    // Pushed after a pop, so the drain below has to give 2, 3, 4: taking from the front must not
    // upset the back.
    queue.Push(std::make_unique<TCountedItem>(4, alive));
    std::vector<int> order;
    while (auto item = queue.Pop()) order.push_back(static_cast<TCountedItem&>(*item).Value);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(queue.Pop(), nullptr);
    // These two stay queued when the block ends, so the count can only reach 0 if the queue's
    // destructor frees them.
    queue.Push(std::make_unique<TCountedItem>(5, alive));
    queue.Push(std::make_unique<TCountedItem>(6, alive));
    EXPECT_EQ(alive, 3);  // `first` and the two queued
  }
  EXPECT_EQ(alive, 0);
}

// All producers are joined before the first consumer starts, because a consumer takes an empty
// queue for the end of the work. So pushes compete with pushes, and pops with pops.
TEST(Container, ManyProducersAndConsumersLoseNothing) {
  std::atomic<int> alive{0};
  TContainer queue;
  std::atomic<int> sum{0};
  std::atomic<int> popped{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < 2; ++p)
    threads.emplace_back([&, p] {
      for (int i = 0; i < 500; ++i) queue.Push(std::make_unique<TCountedItem>(p * 1000 + i, alive));
    });
  for (auto& t : threads) t.join();
  threads.clear();
  for (int c = 0; c < 3; ++c)
    threads.emplace_back([&] {
      while (auto item = queue.Pop()) {
        sum += static_cast<TCountedItem&>(*item).Value;
        ++popped;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(popped.load(), 1000);
  // The first producer's values add up to 124750, the second's to the same plus 500 times 1000,
  // together 749500. The count alone would miss one item lost and another taken twice; the sum
  // would show it.
  EXPECT_EQ(sum.load(), 2 * (499 * 500 / 2) + 500 * 1000);
}

TEST(LoadedFiles, CountsBytesUntilTheDataIsReleased) {
  TTempDir dir;
  testing::WriteFileText(dir / "a.bin", std::string(1000, 'a'));
  testing::WriteFileText(dir / "b.bin", std::string(300, 'b'));
  TLoadedFiles queue;
  for (const char* name : {"a.bin", "b.bin"}) {
    auto file = std::make_unique<TResizerFile>(dir / name, 0);
    std::string reason;
    ASSERT_TRUE(file->LoadData(reason)) << reason;
    queue.PushFile(std::move(file));
  }
  EXPECT_EQ(queue.BufferedBytes(), 1300);
  // Popping hands over the file but not its share of the byte count: the data still takes memory
  // until it is released.
  auto a = queue.PopFile();
  EXPECT_EQ(queue.BufferedBytes(), 1300) << "a popped file is still undecoded";
  a->ReleaseData();
  EXPECT_EQ(queue.BufferedBytes(), 300);
  // The 1000 bytes went at the release, so destroying the file must not take them off a second
  // time.
  a.reset();
  EXPECT_EQ(queue.BufferedBytes(), 300);
  // This file is destroyed without a release, and its 300 bytes must still come off the count.
  queue.PopFile().reset();
  EXPECT_EQ(queue.BufferedBytes(), 0);
  EXPECT_EQ(queue.PeakBufferedBytes(), 1300);
}

TEST(ErrorMessages, KeepTheOrderOfAdding) {
  TErrorMessages errors;
  errors.AddError("a.jpg", "one");
  errors.AddError("b.jpg", "two");
  ASSERT_EQ(errors.Count(), 2);
  EXPECT_EQ(errors.Get(1).FileName, "b.jpg");
  EXPECT_EQ(errors.Get(1).Message, "two");
  // Two entries make 0 and 1 the valid indexes; one past the end throws.
  EXPECT_THROW(errors.Get(2), std::out_of_range);
  errors.Clear();
  EXPECT_EQ(errors.Count(), 0);
}

// A file the process cannot read even with every right: a write-only kernel attribute.
std::string UnreadableFile(const TTempDir& dir) {
  std::string path = dir / "locked.jpg";
  testing::WriteFileText(path, "data");
  chmod(path.c_str(), 0);
  // Mode 0 stops an ordinary user, but root passes this check all the same. Only then are the
  // kernel files tried, and one counts only if its mode has no read bit for anybody. An empty
  // result tells the caller that nothing suitable exists here.
  if (access(path.c_str(), R_OK) != 0) return path;
  for (const char* candidate : {"/sys/kernel/mm/ksm/run_now", "/sys/bus/pci/rescan", "/sys/power/wakeup_count"}) {
    struct stat st {};
    if (stat(candidate, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0444) == 0) return candidate;
  }
  return {};
}

TEST(FileLoader, RecordsMissingAndUnreadableFilesAndQueuesTheRestInOrder) {
  TTempDir dir;
  testing::WriteFileText(dir / "1.jpg", "first");
  testing::WriteFileText(dir / "2.jpg", "second");
  std::filesystem::create_directory(dir / "folder.jpg");
  ASSERT_EQ(mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);  // would block a reader for ever
  // Far longer than a file name may be, so the system refuses the name itself; that must be told
  // apart from a missing file.
  const std::string tooLong = dir / (std::string(5000, 'x') + ".jpg");
  std::string unreadable = UnreadableFile(dir);
  std::vector<std::string> files = {dir / "1.jpg", dir / "gone.jpg", dir / "folder.jpg", dir / "pipe.jpg",
                                    tooLong,       dir / "2.jpg"};
  if (!unreadable.empty()) files.push_back(unreadable);
  TLoadedFiles queue;
  TErrorMessages errors;
  TFileLoader loader(queue, files, errors, "File does not exist.");
  loader.Start();
  // Nothing is popped until the loader ends, so the readable files have to fit within its default
  // limits; a full queue would make it wait for a consumer that never comes.
  loader.WaitFor();
  EXPECT_TRUE(loader.Finished());
  EXPECT_EQ(queue.PopFile()->FileName, dir / "1.jpg");
  EXPECT_EQ(queue.PopFile()->FileName, dir / "2.jpg");
  EXPECT_EQ(queue.PopFile(), nullptr);
  // Four entries are certain: the missing file, the folder, the pipe and the long name. The fifth
  // depends on whether an unreadable file was found.
  ASSERT_EQ(errors.Count(), unreadable.empty() ? 4 : 5);
  const std::pair<std::string, std::string> expected[] = {{dir / "gone.jpg", "File does not exist."},
                                                          {dir / "folder.jpg", "File does not exist."},
                                                          {dir / "pipe.jpg", "Cannot read file: Not a regular file"},
                                                          {tooLong, "Cannot read file: File name too long"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(errors.Get(i).FileName, expected[i].first);
    EXPECT_EQ(errors.Get(i).Message, expected[i].second);
  }
  // Skips only here, after the four certain entries have been checked.
  if (unreadable.empty()) GTEST_SKIP() << "no file here that this process cannot read";
  EXPECT_EQ(errors.Get(4).FileName, unreadable);
  EXPECT_EQ(errors.Get(4).Message.rfind("Cannot read file: ", 0), 0u) << errors.Get(4).Message;
}

// Each 5 MB file alone exceeds the 1 MB limit, so the loader may read one and must then wait until
// its bytes are released.
TEST(FileLoader, HoldsAtMostTheLimitPlusOneFile) {
  TTempDir dir;
  constexpr int64_t kFileBytes = 5 * 1048576;
  std::vector<std::string> files;
  for (int i = 0; i < 5; ++i) {
    files.push_back(dir / ("big" + std::to_string(i) + ".jpg"));
    testing::WriteFileText(files.back(), std::string(kFileBytes, static_cast<char>('a' + i)));
  }
  TLoadedFiles queue;
  TErrorMessages errors;
  TFileLoader loader(queue, files, errors, "File does not exist.");
  loader.SetReadBufferLimit(1048576);
  loader.Start();
  int taken = 0;
  while (taken < 5) {  // a slow consumer that decodes (releases) each file late
    auto file = queue.PopFile();
    if (!file) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    EXPECT_EQ(file->FileName, files[static_cast<size_t>(taken++)]);
    // Gives the loader time to read on if it wrongly would. The file in hand still counts, so more
    // than 5 MB buffered means a second one was read. The file is destroyed at the end of the
    // round, which lets the loader continue.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_LE(queue.BufferedBytes(), kFileBytes) << "the loader read on while a file was undecoded";
  }
  loader.WaitFor();
  // A file may be started while the count is still within the limit, so the bound is the limit
  // plus one whole file, 6 MB here.
  EXPECT_LE(queue.PeakBufferedBytes(), 1048576 + kFileBytes);
  EXPECT_EQ(errors.Count(), 0);
}

TEST(FileLoader, ReadsNoMoreFilesAheadThanItsFileLimit) {
  TTempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) {
    files.push_back(dir / ("small" + std::to_string(i) + ".jpg"));
    testing::WriteFileText(files.back(), std::string(100, 'a'));
  }
  TLoadedFiles queue;
  TErrorMessages errors;
  TFileLoader loader(queue, files, errors, "File does not exist.");
  // All six files together hold 600 bytes, so it is this limit that makes the loader wait.
  loader.SetQueuedFilesLimit(2);  // far below the byte limit
  loader.Start();
  int taken = 0;
  // The rounds are bounded, 500 of 20 ms or about 10 seconds, so the loop ends even if files stop
  // coming. The sleep before each check gives the loader time to overfill the queue.
  for (int round = 0; taken < 6 && round < 500; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(queue.Count(), 2);
    if (auto file = queue.PopFile()) {
      EXPECT_EQ(file->FileName, files[static_cast<size_t>(taken++)]);
    }
  }
  EXPECT_EQ(taken, 6);
  loader.WaitFor();
  EXPECT_EQ(errors.Count(), 0);
}

TEST(FileLoader, RefusesFilesLargerThanAnyAcceptableImageBeforeReadingThem) {
  TTempDir dir;
  // The pixel limit is shared by the whole process, so the old value is kept and put back, but not
  // before the loader has ended.
  const uint64_t pixels = MaxImagePixels();
  SetMaxImagePixels(1000);
  const uint64_t limit = MaxSourceFileBytes();
  // For 1000 pixels this is 20000 + 67108864 = 67128864 bytes, about 64.02 MB. The file below is
  // one byte larger, so both sizes in the message look the same after rounding.
  EXPECT_EQ(limit, 20 * 1000 + (64u << 20));
  testing::WriteFileText(dir / "a.jpg", "small");
  testing::WriteFileText(dir / "huge.jpg", "");
  ASSERT_EQ(truncate((dir / "huge.jpg").c_str(), off_t(limit + 1)), 0);  // sparse: no disk used
  testing::WriteFileText(dir / "b.jpg", "small");
  TLoadedFiles queue;
  TErrorMessages errors;
  TFileLoader loader(queue, {dir / "a.jpg", dir / "huge.jpg", dir / "b.jpg"}, errors, "File does not exist.");
  loader.Start();
  loader.WaitFor();
  SetMaxImagePixels(pixels);
  // The index is the place in the list given to the loader; a refused file leaves a gap, here 0
  // and then 2.
  EXPECT_EQ(queue.PopFile()->Index, 0);
  EXPECT_EQ(queue.PopFile()->Index, 2);
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors.Get(0).FileName, dir / "huge.jpg");
  EXPECT_EQ(errors.Get(0).Message,
            "File too large to read: 64.02 MB, more than the 64.02 MB an image within the limit of 1000 pixels can take");
}

TEST(FileLoader, AFailureBeforeReadingIsAnErrorEntryNotACrash) {
  TTempDir dir;
  testing::WriteFileText(dir / "a.jpg", "small");
  TLoadedFiles queue;
  TErrorMessages errors;
  TFileLoader loader(queue, {dir / "a.jpg"}, errors, "File does not exist.");
  // The function given to Start throws before a file is read. The exception must become an error
  // entry with its own text at the end, and the loader must still count as finished.
  loader.Start([] { throw std::bad_alloc(); });
  loader.WaitFor();
  EXPECT_TRUE(loader.Finished());
  EXPECT_EQ(queue.Count(), 0);
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors.Get(0).Message, "The run could not start: std::bad_alloc");
}

TEST(OutputPlan, TheFirstClaimantOfANameWinsAndTasksAreNamedWhenTheyDiffer) {
  TTempDir dir;
  testing::WriteFileText(dir / "a.png", "a");
  testing::WriteFileText(dir / "b.png", "b");
  TResizeTasks tasks;
  for (const char* caption : {"first", "off", "second"}) {
    TJob& task = tasks.Add();
    task.Caption = caption;
    task.Extension = ".jpg";
  }
  // A disabled task claims no name but keeps its index, so "second" is still task 2. It would
  // write the same a.jpg as "first" and is refused.
  tasks.Items(1).Enabled = false;
  TOutputPlan plan({dir / "missing/a.png", dir / "a.png", dir / "b.png", dir / "./b.png"});
  plan.Prepare(tasks, dir / "out", false);
  const struct {
    int File, Task;
    std::string Refusal;
  } cases[] = {
      {1, 0, ""},  // a missing source claims no name
      {1, 1, ""},
      {1, 2, "Output name taken by " + dir / "a.png (task \"first\"), so " + dir / "a.png (task \"second\") was not written"},
      {2, 0, ""},
      {3, 0, "Output name taken by " + dir / "b.png, so " + dir / "./b.png was not written"},
  };
  // The two spellings of b.png both lead to b.jpg, so the later one loses. There the claim and the
  // loss fall under the same task, and the message names no task.
  for (const auto& c : cases) EXPECT_EQ(plan.Refusal(c.File, c.Task, "", true), c.Refusal) << c.File << "," << c.Task;
}

TEST(OutputPlan, APartOfTheListLosesTheNamesTheWholeListGivesAway) {
  TTempDir dir;
  for (const char* name : {"a.png", "a.gif", "b.png"}) testing::WriteFileText(dir / name, name);
  TResizeTasks tasks;
  tasks.Add().Extension = ".jpg";
  const std::vector<std::string> whole = {dir / "a.png", dir / "b.png", dir / "a.gif"};
  TOutputPlan part({dir / "b.png", dir / "a.gif"});
  // In the whole list a.png comes first and takes a.jpg. The part does not contain a.png, yet its
  // a.gif must lose that name just as it would in a full run.
  part.SetWholeList(whole);
  part.Prepare(tasks, dir / "out", false);
  EXPECT_EQ(part.Refusal(0, 0, "", true), "");
  EXPECT_EQ(part.Refusal(1, 0, "", true), "Output name taken by " + dir / "a.png, so " + dir / "a.gif was not written");
  TOutputPlan stranger({dir / "a.gif", dir / "a.png"});  // not in the whole list's order
  EXPECT_THROW(stranger.SetWholeList(whole), std::invalid_argument);
}

TEST(OutputPlan, SubFoldersStayBelowTheOutputFolder) {
  // Paths are compared after "." and ".." are worked out: "/p/../q/x/a.jpg" lies in /q, outside
  // the root "/p", and so gets no subfolder. A result that is not empty ends in '/', and a slash
  // at the end of the root changes nothing.
  const struct {
    const char* File;
    const char* Root;
    const char* SubFolder;
  } cases[] = {
      {"/p/a.jpg", "/p", ""},          {"/p/x/a.jpg", "/p/", "x/"},       {"/p/x/y/a.jpg", "/p", "x/y/"},
      {"p/./x//a.jpg", "p", "x/"},     {"/p/x/../a.jpg", "/p", ""},       {"/q/a.jpg", "/p", ""},
      {"/p/../q/x/a.jpg", "/p", ""},   {"/x/a.jpg", "/", "x/"},           {"rel/x/a.jpg", "rel/.", "x/"},
  };
  for (const auto& c : cases) EXPECT_EQ(RelativeSubFolder(c.File, c.Root), c.SubFolder) << c.File << " in " << c.Root;
  TResizeTasks tasks;
  tasks.Add().Suffix = "_s";
  tasks.Items(0).UseSuffix = true;
  TOutputPlan plan({"/p/x/a.jpg", "/p/b.jpg"});
  // Only files with a subfolder need an entry; b.jpg has none and goes straight into the output
  // folder. With no output folder the subfolder is not used either, since the result lies beside
  // its source.
  plan.SetSubFolders({{"/p/x/a.jpg", "x/"}});
  std::string extension;
  EXPECT_EQ(plan.OutputPath(tasks.Items(0), "/out", "/p/x/a.jpg", extension), "/out/x/a_s.jpg");
  EXPECT_EQ(plan.OutputPath(tasks.Items(0), "/out/", "/p/b.jpg", extension), "/out/b_s.jpg");
  EXPECT_EQ(plan.OutputPath(tasks.Items(0), "", "/p/x/a.jpg", extension), "/p/x/a_s.jpg");  // beside the source
}

TEST(FileLoader, StopsWhenTheApplicationIsTerminating) {
  TTempDir dir;
  testing::WriteFileText(dir / "a.jpg", std::string(2048, 'a'));
  TLoadedFiles queue;
  TErrorMessages errors;
  TFileLoader loader(queue, {dir / "a.jpg", dir / "a.jpg", dir / "a.jpg"}, errors, "File does not exist.");
  loader.SetReadBufferLimit(1);  // full after the first file: the loader waits
  loader.Start();
  while (queue.Count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Set only after the first file is queued, otherwise the loader might stop with none. The flag
  // is shared by the whole process, so it is cleared again for later tests, after the loader has
  // seen it and ended.
  SetApplicationTerminating();
  loader.WaitFor();
  SetApplicationTerminating(false);
  EXPECT_TRUE(loader.Finished());
  EXPECT_EQ(queue.Count(), 1);
}

TEST(OutputFile, ReplacesWholeOrKeepsTheExistingFile) {
  TTempDir dir;
  std::string path = dir / "out.png";
  std::string message;
  std::vector<uint8_t> first{1, 2, 3};
  std::vector<uint8_t> second{9, 9};
  // With nothing at the path, eoKeep writes as usual. Once the file exists, eoKeep and eoRefuse
  // both leave its bytes alone and differ only in the message.
  ASSERT_TRUE(WriteFileReplacing(path, first, TExistingOutput::eoKeep, message)) << message;
  EXPECT_FALSE(WriteFileReplacing(path, second, TExistingOutput::eoKeep, message));
  EXPECT_EQ(message, kFileAlreadyExists);
  EXPECT_EQ(testing::ReadFileBytes(path), first);
  EXPECT_FALSE(WriteFileReplacing(path, second, TExistingOutput::eoRefuse, message));
  EXPECT_EQ(message, kNameTakenDuringRun);
  EXPECT_EQ(testing::ReadFileBytes(path), first);
  ASSERT_TRUE(WriteFileReplacing(path, second, TExistingOutput::eoReplace, message)) << message;
  EXPECT_EQ(testing::ReadFileBytes(path), second);
  // A missing folder is not created; the message is the system's own text.
  EXPECT_FALSE(WriteFileReplacing(dir / "no/such/folder/x.png", first, TExistingOutput::eoReplace, message));
  EXPECT_EQ(message, "No such file or directory");
  // Counts all that is left in the folder: after three refused or failed writes and one
  // replacement only out.png may remain.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

TEST(SideFileName, NeverLeavesTheFolderNorHidesTheFile) {
  // Slashes, null bytes and control characters become '_', and so does a dot at the start:
  // "../../etc/x" turns into "_._.._etc_x". Dots further in may stay, since without slashes they
  // lead nowhere. An empty caption gives "task".
  const std::pair<std::string, std::string> cases[] = {
      {"Web 800", "Web 800"}, {"../../etc/x", "_._.._etc_x"}, {"a/b", "a_b"},          {".hidden", "_hidden"},
      {"", "task"},           {std::string("a\0b", 3), "a_b"}, {"tab\there", "tab_here"}, {"Größe", "Größe"},
  };
  for (const auto& [caption, expected] : cases) EXPECT_EQ(SideFileName(caption), expected) << caption;
  // The name is cut at 200 bytes, which would leave the first byte of this character alone at 199.
  // The whole character goes instead, and 199 bytes remain.
  std::string longName(300, 'x');
  longName[199] = '\xC3';  // a two-byte character across the cut
  longName[200] = '\xA4';
  EXPECT_EQ(SideFileName(longName), std::string(199, 'x'));
}

TEST(RunTexts, ElapsedAndSizeTexts) {
  // The last group is hundredths of a second padded to three digits: 75.5 seconds are 1 minute, 15
  // seconds and 50 hundredths, so "050". Hours appear only when there are some.
  EXPECT_EQ(ElapsedText(75.5), "01:15:050");
  EXPECT_EQ(ElapsedText(3725.25), "01h 02:05:025");
  EXPECT_EQ(ElapsedText(0), "00:00:000");
  EXPECT_EQ(SizeText(1572864), "1.50 MB");
  // Sizes divide by 1024: 500 bytes are 0.488 KB, rounded to 0.49.
  EXPECT_EQ(SizeText(500), "0.49 KB");
  EXPECT_EQ(SizeText(3LL * 1024 * 1024 * 1024), "3.00 GB");
  EXPECT_EQ(SizeText(1048576), "1024.00 KB");  // exactly 1 MB is not above 1 MB
  TTempDir dir;
  testing::WriteFileText(dir / "f", "12345");
  EXPECT_EQ(FileSizeOf(dir / "f"), 5);
  // A missing file gives -1, which keeps it apart from an empty one.
  EXPECT_EQ(FileSizeOf(dir / "missing"), -1);
}

TEST(WideText, RoundTripsAndReplacesBrokenSequences) {
  std::string text = "Größe \u2603 \U0001F600";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  // A character above U+FFFF takes two UTF-16 units, a surrogate pair.
  EXPECT_EQ(Utf8ToUtf16("\U0001F600").size(), 2u);
  // The literal is split because "\xFFb" would be read as one longer hex escape.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");  // an overlong "/"
  // Half a surrogate pair stands for no character, so it is replaced on the way back to UTF-8 too.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\uFFFD");
}

}  // namespace
}  // namespace scalora
