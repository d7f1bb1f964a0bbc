// CE paths on the data and writable folders.
#include <sys/stat.h>

#include <fstream>

#include "test_util.h"
#include "wince/crt.h"

using namespace wince_test;

namespace {

// Reads the whole file as bytes. A missing file gives an empty string, because the failed stream
// yields no characters.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Each test gets fresh data and writable folders, registered with the layer before their files are
// made. save.sav exists in the data folder with "shipped" in it, so reading and writing the same
// CE name reach different copies.
class Files : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    wince::setDataDir(data.path());
    wince::setWriteDir(write.path());
    std::filesystem::create_directories(data.path() + "/sub");
    std::ofstream(data.path() + "/text.bar") << "data";
    std::ofstream(data.path() + "/sub/Model.bin") << "model";
    std::ofstream(data.path() + "/save.sav") << "shipped";
  }
  // Both folders are built with the fixture, so their paths are ready when SetUp runs.
  TempDir data, write;
};

TEST_F(Files, MappingTable) {
  const std::string d = data.path(), w = write.path();
  // Each case gives a CE path, whether it is opened for writing, and the host path it must map to.
  struct Case {
    const char* ce;
    bool forWrite;
    std::string want;
  } cases[] = {
      {"\\Program Files\\Pelloran\\Korvane\\text.bar", false, d + "/text.bar"},
      {"\\program files\\PELLORAN\\korvane\\TEXT.BAR", false, d + "/text.bar"},
      {"\\Program Files\\Pelloran\\Korvane\\sub\\model.bin", false, d + "/sub/Model.bin"},
      {"text.bar", false, d + "/text.bar"},
      {"\\Program Files\\Pelloran\\Korvane\\missing.bin", false, d + "/missing.bin"},
      {"\\Program Files\\Pelloran\\Korvane\\save.sav", true, w + "/save.sav"},
      {"debugFile.txt", true, w + "/debugFile.txt"},
      {"c:\\AnimatedObjectDebug.txt", true, w + "/AnimatedObjectDebug.txt"},
      {"d:\\stackMax.txt", false, w + "/stackMax.txt"},
      {"\\My Documents\\notes.txt", false, w + "/notes.txt"},
      {"\\Program Files\\Pelloran\\Korvane\\..\\..\\..\\etc\\passwd", false, d + "/etc/passwd"},
  };
  // The CE path is printed with a failing case so the row can be found.
  for (const Case& c : cases) EXPECT_EQ(ceMapPath(c.ce, c.forWrite), c.want) << c.ce;
}

// What the program writes goes to the writable folder and is read back
// from there only; the data are read from the data folder only, whatever
// the writable folder holds under their names.
TEST_F(Files, WrittenFilesGoToTheWritableFolderAndAreReadBackFromIt) {
  // This save exists only in the data folder at first, so the writable side starts empty.
  const char* save = "\\Program Files\\Pelloran\\Korvane\\save.sav";
  // Reads at most 15 bytes and closes the file. A null FILE reads as an empty string, so failed
  // opens compare as "".
  auto read = [](FILE* f) {
    char buf[16] = {};
    const size_t n = f ? std::fread(buf, 1, sizeof buf - 1, f) : 0;
    if (f) std::fclose(f);
    return std::string(buf, n);
  };
  // ceFopenWritten looks only in the writable folder, so the shipped save is invisible to it until
  // the program writes one.
  EXPECT_EQ(read(ceFopenWritten(save, "rb")), "");
  EXPECT_EQ(ceFileKindWritten(save), kCeFileNone);

  FILE* f = ceFopen(save, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("mine", f);
  std::fclose(f);
  // A file in the writable folder under a data file's name must not shadow the data copy, as the
  // "data" read below checks.
  std::ofstream(write.path() + "/text.bar") << "cut";
  EXPECT_EQ(slurp(write.path() + "/save.sav"), "mine");
  EXPECT_EQ(read(ceFopenWritten(save, "rb")), "mine");
  // A plain read of the save name still returns the data folder's copy, even though the writable
  // folder now holds "mine".
  EXPECT_EQ(read(ceFopen(save, "rb")), "shipped");
  EXPECT_EQ(read(ceFopen("text.bar", "rb")), "data");
  EXPECT_EQ(ceMapPath("text.bar"), data.path() + "/text.bar");

  // A read of a file that exists in neither folder fails with null.
  EXPECT_EQ(ceFopen("\\Program Files\\Pelloran\\Korvane\\none.bin", "rb"), nullptr);
  f = ceFopen("\\Program Files\\Pelloran\\Korvane\\logs\\a.txt", "a");
  ASSERT_NE(f, nullptr);  // missing folders are made
  std::fclose(f);
  EXPECT_TRUE(std::filesystem::exists(write.path() + "/logs/a.txt"));
}

TEST_F(Files, RemoveRenameAndDeleteActInTheWritableFolder) {
  std::ofstream(write.path() + "/a.sav") << "a";
  // Rename and remove act on the writable folder: a.sav was made only there, and b.sav appears and
  // disappears there.
  EXPECT_EQ(ceRename("\\Program Files\\Pelloran\\Korvane\\a.sav", "\\Program Files\\Pelloran\\Korvane\\b.sav"), 0);
  EXPECT_TRUE(std::filesystem::exists(write.path() + "/b.sav"));
  EXPECT_EQ(ceRemove("\\Program Files\\Pelloran\\Korvane\\b.sav"), 0);
  EXPECT_FALSE(std::filesystem::exists(write.path() + "/b.sav"));
  // The file exists only in the data folder, so deleting it fails with ERROR_FILE_NOT_FOUND and
  // leaves the data in place.
  EXPECT_FALSE(DeleteFileW(u"\\Program Files\\Pelloran\\Korvane\\text.bar"));  // the data folder stays
  EXPECT_TRUE(std::filesystem::exists(data.path() + "/text.bar"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// save.sav is now in both folders but must be listed once. other.SAV matches "*.sav" despite its
// case, and rms_game does not match.
TEST_F(Files, FindListsBothFoldersOnceAndDeleteRemovesSaves) {
  std::ofstream(write.path() + "/save.sav") << "x";
  std::ofstream(write.path() + "/other.SAV") << "y";
  std::ofstream(write.path() + "/rms_game") << "z";
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(u"\\Program Files\\Pelloran\\Korvane\\*.sav", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::vector<std::string> names{ceToUtf8(fd.cFileName)};
  while (FindNextFileW(h, &fd)) names.push_back(ceToUtf8(fd.cFileName));
  // The listing ends with ERROR_NO_MORE_FILES as the last error, and that is what the test checks.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  EXPECT_EQ(names, (std::vector<std::string>{"other.SAV", "save.sav"}));

  // Deleting works on the writable copies, including rms_game, which has no extension and so was
  // not listed.
  for (const char16_t* name : {u"save.sav", u"other.SAV", u"rms_game"}) {
    std::u16string path = std::u16string(u"\\Program Files\\Pelloran\\Korvane\\") + name;
    EXPECT_TRUE(DeleteFileW(path.c_str())) << ceToUtf8(name);
  }
  h = FindFirstFileW(u"\\Program Files\\Pelloran\\Korvane\\*.sav", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);  // the shipped one in the data folder
  EXPECT_EQ(ceToUtf8(fd.cFileName), "save.sav");
  // "shipped" is 7 bytes, which shows the listed entry is the data folder's copy and not a
  // writable one.
  EXPECT_EQ(fd.nFileSizeLow, 7u);
  FindClose(h);
  // A pattern with no match returns INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND. FindClose
  // rejects a pointer that no find returned.
  EXPECT_EQ(FindFirstFileW(u"\\Program Files\\Pelloran\\Korvane\\*.none", &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(&fd)));
}

TEST_F(Files, FreeSpaceIsReported) {
  ULARGE_INTEGER free{}, total{};
  // The root reports a nonzero total, with free space no larger than the total.
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\", &free, &total, nullptr));
  EXPECT_GT(total.QuadPart, 0u);
  EXPECT_LE(free.QuadPart, total.QuadPart);
  // Of the folder a path writes to, found while it does not exist yet.
  ULARGE_INTEGER deeper{};
  // None of the folders after Korvane exist, yet a figure is reported, found from the folder the
  // path would write to.
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\Program Files\\Pelloran\\Korvane\\new\\folder\\", &deeper, nullptr, nullptr));
  EXPECT_GT(deeper.QuadPart, 0u);
  // After setDiskFreeSpace, the free figure is 3000 bytes, and a null total pointer is accepted.
  wince::setDiskFreeSpace(3000);
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\", &free, nullptr, nullptr));
  EXPECT_EQ(free.QuadPart, 3000u);
}

// Only regular files open: a folder or a pipe of the name fails at once, for
// reading and writing, and is left as it was.
TEST_F(Files, OnlyRegularFilesOpen) {
  const std::string w = write.path();
  // A folder and a FIFO carry save names in the writable folder, so a name-based open would find
  // them.
  std::filesystem::create_directory(w + "/folder.sav");
  // A FIFO opened for reading can wait for a writer, so a failure "at once" shows the open never
  // reaches the pipe.
  ASSERT_EQ(::mkfifo((w + "/pipe.sav").c_str(), 0644), 0);
  for (const char* name : {"folder.sav", "pipe.sav"}) {
    const std::string ce = std::string("\\Program Files\\Pelloran\\Korvane\\") + name;
    for (const char* mode : {"rb", "wb", "ab", "r+b"}) {
      EXPECT_EQ(ceFopen(ce.c_str(), mode), nullptr) << name << " " << mode;
      // ceFopenNative takes host paths and applies the same regular-file rule.
      EXPECT_EQ(ceFopenNative((w + "/" + name).c_str(), mode), nullptr) << name << " " << mode;
    }
    // A name used by something other than a regular file reports kCeFileOther, not kCeFileNone.
    EXPECT_EQ(ceFileKindWritten(ce.c_str()), kCeFileOther);
  }
  EXPECT_TRUE(std::filesystem::is_directory(w + "/folder.sav"));
  EXPECT_TRUE(std::filesystem::is_fifo(w + "/pipe.sav"));
  EXPECT_EQ(ceFileKind("\\Program Files\\Pelloran\\Korvane\\none.sav"), kCeFileNone);
  EXPECT_EQ(ceFileKind("\\Program Files\\Pelloran\\Korvane\\text.bar"), kCeFileRegular);

  // A regular file: written, committed, renamed into place.
  FILE* f = ceFopen("\\Program Files\\Pelloran\\Korvane\\a.tmp", "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fwrite("whole", 1, 5, f), 5u);
  // The data is committed before closing and renaming, and each step must report success.
  EXPECT_EQ(ceCommit(f), 0);
  EXPECT_EQ(std::fclose(f), 0);
  EXPECT_EQ(ceRename("\\Program Files\\Pelloran\\Korvane\\a.tmp", "\\Program Files\\Pelloran\\Korvane\\a.sav"), 0);
  EXPECT_EQ(slurp(w + "/a.sav"), "whole");
  // Renaming onto a folder's name fails with a nonzero result.
  EXPECT_NE(ceRename("\\Program Files\\Pelloran\\Korvane\\b.tmp", "\\Program Files\\Pelloran\\Korvane\\folder.sav"), 0);
}

// The module path is the fixed CE path, and the return value is its length without the terminator.
TEST(ModulePath, CeStyleAndTruncated) {
  WCHAR buf[260];
  DWORD n = GetModuleFileNameW(nullptr, buf, 260);
  EXPECT_EQ(ceToUtf8(buf), "\\Program Files\\Pelloran\\Korvane\\Korvane.exe");
  EXPECT_EQ(n, ceWcslen(buf));
  WCHAR small[8];
  // An 8-character buffer gets 7 characters plus the terminator ("\Progra"), and the call returns
  // the buffer size, 8.
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 8), 8u);
  EXPECT_EQ(ceToUtf8(small), "\\Progra");
}

TEST(Strings, Conversions) {
  EXPECT_EQ(ceWcslen(u"Korvane"), 7u);
  WCHAR buf[32];
  ceWcscpy(buf, u"\\Program Files\\");
  ceWcscat(buf, u"x.exe");
  EXPECT_EQ(ceWcscmp(buf, u"\\Program Files\\x.exe"), 0);
  EXPECT_EQ(ceWcsicmp(u"SmartPhone", u"smartphone"), 0);
  EXPECT_LT(ceWcscmp(u"a", u"b"), 0);
  EXPECT_GT(ceWcsicmp(u"b", u"A"), 0);
  char narrow[8];
  // The return value counts the characters written, not the terminator.
  EXPECT_EQ(ceWcstombs(narrow, u"abc", sizeof narrow), 3u);
  EXPECT_STREQ(narrow, "abc");
  // A null destination with size 0 returns the length needed, here 4.
  EXPECT_EQ(ceWcstombs(nullptr, u"abcd", 0), 4u);
  // U+0100 has no single-byte form, so the conversion returns (size_t)-1.
  EXPECT_EQ(ceWcstombs(narrow, u"ab\x0100", sizeof narrow), static_cast<size_t>(-1));
  // With room for exactly 3 characters, 3 are written and no terminator follows.
  EXPECT_EQ(ceWcstombs(narrow, u"abcdef", 3), 3u);  // no room for the terminator
  WCHAR wide[8];
  // The byte 0xE9 widens to U+00E9, one wide character per input byte.
  EXPECT_EQ(ceMbstowcs(wide, "h\xe9", 8), 2u);
  EXPECT_EQ(wide[1], 0x00E9);
  // The four-byte UTF-8 sequence becomes a surrogate pair in UTF-16, and converting back gives the
  // same bytes.
  EXPECT_EQ(ceFromUtf8("h\xc3\xa9\xf0\x9f\x8e\xb1"), u"h\u00e9\U0001F3B1");
  EXPECT_EQ(ceToUtf8(u"h\u00e9\U0001F3B1"), "h\xc3\xa9\xf0\x9f\x8e\xb1");
  // The stray 0xFF and the lead byte 0xC3 cut short at the end each become one U+FFFD.
  EXPECT_EQ(ceFromUtf8("a\xff"
                       "b\xc3"),
            u"a\uFFFDb\uFFFD");
  // Each of the three bytes of an encoded surrogate is replaced separately.
  EXPECT_EQ(ceFromUtf8("\xed\xa0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  // A lone surrogate cannot be encoded, so it comes out as the three bytes of U+FFFD.
  EXPECT_EQ(ceToUtf8(std::u16string(1, u'\xD800')), "\xef\xbf\xbd");
}

}  // namespace
