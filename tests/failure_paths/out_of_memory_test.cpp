// Every exported function documented to fail cleanly when memory cannot be
// had, walked allocation by allocation: for n = 1, 2, ... the nth allocation
// fails (a raw block, a bank's storage or a C++ container's, see
// counted_new.cpp), until the call needs fewer than n and succeeds. Each
// failed call must give its documented failure, leave the data made before it
// as it was and throw nothing; none may leak (the asan build's LeakSanitizer
// checks that at exit, and every walk checks the number of banks).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "qz_geometry.h"
#include "qz_gfx.h"
#include "qz_memory.h"
#include "qz_platform.h"
#include "qz_strings.h"
#include "qz_system.h"
#include "qz_vgfx.h"
#include "qz_vm.h"

#include "memory/raw_memory.h"

namespace {

// One try of a walk, in which the nth allocation of the call fails.
class Attempt {
 public:
  explicit Attempt(int64_t nth) : nth_(nth) {}

  // Runs the call under test with the countdown armed. An exception that
  // leaves it has crossed the exported function's boundary.
  template <class Fn>
  void Call(Fn&& call) {
    qz::memory::FailNthAllocation(nth_);
    bool thrown = false;
    try {
      call();
    } catch (...) {
      thrown = true;
    }
    failed_ = qz::memory::NthAllocationFailed();
    qz::memory::FailNthAllocation(0);
    called_ = true;
    EXPECT_FALSE(thrown) << "an exception left the call";
  }
  // Whether the call met its failing allocation (else it had all it needed).
  bool Failed() const { return failed_; }
  bool Called() const { return called_; }

 private:
  int64_t nth_;
  bool failed_ = false, called_ = false;
};

// A row of the table: run makes the data the call may not disturb, calls
// through the attempt, checks the result for a failed or a whole call, and
// releases everything it made.
struct Case {
  const char* name;
  std::function<void(Attempt&)> run;
  // The call keeps module-wide scratch banks (split tables, match lists) made
  // on its first use, so the number of banks may rise once.
  bool keepsScratchBanks = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string Text(int32_t string) {
  return std::string(VM_StrFirstChrPtr(string) ? VM_StrFirstChrPtr(string) : "",
                     size_t(std::max(VM_StrLen(string), 0)));
}

// Ways of failing shared by many functions; each makes a one-line row.

// Makes a bank: when it fails, the number returned names no bank.
Case MakesBank(const char* name, std::function<int32_t()> make) {
  return {name, [make](Attempt& a) {
            int32_t bank = 0;
            a.Call([&] { bank = make(); });
            EXPECT_EQ(VM_BankPtr(bank) == nullptr, a.Failed()) << "bank " << bank;
            VM_Free(bank);
          }};
}

// Makes an object: null when it fails.
template <class T>
Case MakesObject(const char* name, std::function<T*()> make, std::function<void(T*)> release) {
  return {name, [make, release](Attempt& a) {
            T* made = nullptr;
            a.Call([&] { made = make(); });
            EXPECT_EQ(made == nullptr, a.Failed());
            if (made) release(made);
          }};
}

// Changes a string made from before: when it fails, the string is as it was.
Case KeepsString(const char* name, const char* before, std::function<void(int32_t)> change) {
  return {name, [before, change](Attempt& a) {
            const int32_t s = VM_NewStrFromPtr(before);
            a.Call([&] { change(s); });
            if (a.Failed()) {
              EXPECT_EQ(Text(s), before);
            } else {
              EXPECT_NE(Text(s), before);
            }
            VM_Free(s);
          }};
}

struct ReleaseDisplay {
  void operator()(QzDisplay* d) const { d->vtbl->Release(d); }
};
using Display = std::unique_ptr<QzDisplay, ReleaseDisplay>;

// Makes a surface on a display made before: QZ_ERR_OUT_OF_MEMORY and no
// surface when it fails.
Case MakesSurface(const char* name, std::function<int32_t(QzDisplay*, QzSurface**)> make) {
  return {name, [make](Attempt& a) {
            Display display(QzDisplay_CreateSoftware(VGFX_FORMAT_RGB565));
            QzSurface* surface = nullptr;
            int32_t hr = QZ_OK;
            a.Call([&] { hr = make(display.get(), &surface); });
            EXPECT_EQ(hr, a.Failed() ? QZ_ERR_OUT_OF_MEMORY : QZ_OK);
            EXPECT_EQ(surface == nullptr, a.Failed());
            if (surface) surface->vtbl->Release(surface);
          }};
}

QzSurface* Surface(QzDisplay* display, int32_t width, int32_t height) {
  QzSurface* s = nullptr;
  EXPECT_EQ(QzDisplay_CreateScreen(display, width, height, &s), QZ_OK);
  return s;
}

std::vector<uint8_t> Pixels(QzSurface* s) {
  QzLockedRect lr{};
  EXPECT_EQ(s->vtbl->Lock(s, &lr, 0), QZ_OK);
  const auto* p = static_cast<const uint8_t*>(lr.pixels);
  std::vector<uint8_t> bytes(p, p + lr.pitch * 8);
  s->vtbl->Unlock(s);
  return bytes;
}

std::string TempPath(const char* leaf) { return ::testing::TempDir() + "qz_failure_" + leaf; }

// A 16 x 8 32-bit canvas for the raster library, as source and destination
// at once, so that a blit within it needs a copy of its source.
struct Canvas {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(16 * 8);
  Canvas() {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 0x010203);
    VGFX_SetBuffer(pixels.data(), 16 * 4, VGFX_FORMAT_XRGB8888);
    VGFX_SetSrcBuffer(pixels.data(), 16 * 4, VGFX_FORMAT_XRGB8888);
    VGFX_SetBufferViewPort(0, 0, 16, 8);
  }
};

// An 8 x 8 32-bit software screen in a bank, made before the call and
// released after it.
struct ScreenBank {
  int32_t bank = VM_TypedAlloc(int32_t(sizeof(ScreenRecord)), QZ_BANK_SCREEN, 0);
  ScreenBank() { EXPECT_EQ(QzScreen_InitSoftware(Record(), VGFX_FORMAT_XRGB8888, 8, 8), QZ_OK); }
  ~ScreenBank() {
    QzScreen_Release(Record());
    VM_Free(bank);
  }
  ScreenRecord* Record() const { return static_cast<ScreenRecord*>(VM_BankPtr(bank)); }
};

// The table. Adding an exported function that can fail for want of memory:
// give it a row. Most fit one of the helpers above in one line, e.g.
//   MakesBank("QZ_ImageCreate", [] { return QZ_ImageCreate(8, 8, 0); }),
//   MakesSurface("CreateTexture", [](QzDisplay* d, QzSurface** s) { ... }),
// others spell out the data they keep, as the rows below do. The walk reaches
// raw blocks and banks (the raw-memory seam) and whatever goes through
// operator new (the C++ library's containers, the platform's objects and
// pixels); allocate through one of them, never malloc, so that the row can
// fail every allocation. Every subsystem library is linked already.
const Case kCases[] = {
    // Start-up: a table that cannot be had leaves the library not started.
    {"VM_OpenMemoryManager",
     [](Attempt& a) {
       a.Call([] { VM_OpenMemoryManager(64); });
       EXPECT_EQ(VM_MMCacheSize(), a.Failed() ? 0 : 64);
       if (a.Failed()) {
         EXPECT_EQ(VM_Alloc(4), -1);
       }
       VM_OpenMemoryManager(64);
     }},

    // Raw memory, slot lists and instances.
    MakesObject<void>(
        "QZ_AllocMem", [] { return QZ_AllocMem(64); }, QZ_FreeMem),
    {"QZ_ResizeMem",
     [](Attempt& a) {
       void* block = QZ_AllocMem(8);
       std::memcpy(block, "abcdefgh", 8);
       void* grown = nullptr;
       a.Call([&] { grown = QZ_ResizeMem(block, 1 << 16); });
       EXPECT_EQ(grown == nullptr, a.Failed());
       EXPECT_EQ(std::memcmp(grown ? grown : block, "abcdefgh", 8), 0);
       QZ_FreeMem(grown ? grown : block);
     }},
    MakesObject<LinkList>(
        "LinkList_Create", [] { return LinkList_Create(100); }, LinkList_Delete),
    {"LinkList_Expand",
     [](Attempt& a) {
       LinkList* list = LinkList_Create(10);
       LinkList_AddItem(list, 3);
       LinkList* grown = nullptr;
       a.Call([&] { grown = LinkList_Expand(list, 20); });
       EXPECT_EQ(grown == nullptr, a.Failed());
       LinkList* kept = grown ? grown : list;
       EXPECT_EQ(LinkList_ItemStatus(kept, 3), 1);
       EXPECT_EQ(LinkList_GetListSize(kept), grown ? 30 : 10);
       LinkList_Delete(kept);
     }},
    MakesObject<VmInstance>(
        "VM_AllocProgram", [] { return VM_AllocProgram(32, 8, 4, 4); }, VM_DeleteProgram),

    // Banks.
    MakesBank("VM_Alloc", [] { return VM_Alloc(256); }),
    MakesBank("VM_TypedAlloc", [] { return VM_TypedAlloc(16, BANK_STRING_NUL, 0); }),
    {"VM_Alloc growing the bank table",
     [](Attempt& a) {
       std::vector<int32_t> full;
       while (VM_UsedBankQuantity() < VM_MMCacheSize() - 1) full.push_back(VM_Alloc(4));
       QZ_PokeINT(VM_BankPtr(full.front()), 1234);
       int32_t bank = 0;
       a.Call([&] { bank = VM_Alloc(8); });
       EXPECT_EQ(VM_BankPtr(bank) == nullptr, a.Failed());
       EXPECT_EQ(QZ_PeekINT(VM_BankPtr(full.front())), 1234);
       VM_Free(bank);
       for (int32_t b : full) VM_Free(b);
     }},
    {"VM_Resize",
     [](Attempt& a) {
       const int32_t bank = VM_Alloc(16);
       std::memcpy(VM_BankPtr(bank), "0123456789abcdef", 16);
       a.Call([&] { VM_Resize(bank, 1 << 16); });
       EXPECT_EQ(VM_BankSize(bank), a.Failed() ? 16 : 1 << 16);
       EXPECT_EQ(std::memcmp(VM_BankPtr(bank), "0123456789abcdef", 16), 0);
       VM_Free(bank);
     }},

    // Strings.
    MakesBank("VM_NewQZStr", [] { return VM_NewQZStr(100); }),
    MakesBank("VM_NewStrFromPtr", [] { return VM_NewStrFromPtr("a text of some length"); }),
    {"VM_ResizeStr",
     [](Attempt& a) {
       const int32_t s = VM_NewStrFromPtr("short");
       a.Call([&] { VM_ResizeStr(s, 4000); });
       EXPECT_EQ(VM_StrBufferSize(s) >= 4000, !a.Failed());
       EXPECT_EQ(Text(s), "short");
       VM_Free(s);
     }},
    KeepsString("VM_AddStrings growing the destination", "dest", [](int32_t s) { VM_AddStrings(s, s, s); }),
    KeepsString("VM_AddStrings prepending to the destination", "tail",
                [](int32_t s) {
                  const int32_t head = VM_NewStrFromPtr("head-");
                  VM_AddStrings(s, head, s);
                  VM_Free(head);
                }),
    KeepsString("VM_StrMake within one string", "longer than a short string", [](int32_t s) { VM_StrMake(s, 3, s); }),
    KeepsString("VM_StrInsert within one string", "longer than a short string",
                [](int32_t s) { VM_StrInsert(s, s, 3, s); }),
    KeepsString("VM_PeekMemToStr from the string itself", "longer than a short string",
                [](int32_t s) { VM_PeekMemToStr(s, VM_StrFirstChrPtr(s) + 2, 20); }),
    KeepsString("VM_StrStringF", "before", [](int32_t s) { VM_StrStringF(s, 1.17549435e-38f); }),
    {"VM_StrValF of a long numeral",
     [](Attempt& a) {
       const int32_t s = VM_NewStrFromPtr("3.14159265358979323846264338327950288");
       float value = -1.0f;
       a.Call([&] { value = VM_StrValF(s); });
       EXPECT_EQ(value, a.Failed() ? 0.0f : 3.14159265358979323846f);
       VM_Free(s);
     }},
    {"VM_StrInstring on a text that defeats the quick search",
     [](Attempt& a) {
       const std::string text = std::string(20000, 'a') + "b", pattern = std::string(300, 'a') + "b";
       const int32_t s = VM_NewStrFromPtr(text.c_str()), p = VM_NewStrFromPtr(pattern.c_str());
       int32_t found = 0;
       a.Call([&] { found = VM_StrInstring(s, p, 1, 0); });
       EXPECT_EQ(found, int32_t(text.size() - pattern.size()) + 1) << "found by comparing instead";
       VM_Free(s);
       VM_Free(p);
     }},
    {"VM_CloneStr",
     [](Attempt& a) {
       const int32_t s = VM_NewStrFromPtr("cloned text");
       int32_t clone = 0;
       a.Call([&] { clone = VM_CloneStr(s); });
       EXPECT_EQ(VM_BankPtr(clone) == nullptr, a.Failed());
       EXPECT_EQ(Text(s), "cloned text");
       VM_Free(clone);
       VM_Free(s);
     }},
    {"VM_CombineStrs",
     [](Attempt& a) {
       const int32_t x = VM_NewStrFromPtr("first"), y = VM_NewStrFromPtr("second");
       int32_t both = 0;
       a.Call([&] { both = VM_CombineStrs(x, y); });
       EXPECT_EQ(VM_BankPtr(both) == nullptr, a.Failed());
       if (!a.Failed()) {
         EXPECT_EQ(Text(both), "firstsecond");
       }
       EXPECT_EQ(Text(x) + Text(y), "firstsecond");
       VM_Free(both);
       VM_Free(x);
       VM_Free(y);
     }},
    {"VM_StrReplace",
     [](Attempt& a) {
       const int32_t s = VM_NewStrFromPtr("a-b-c-d and a longer tail"), p = VM_NewStrFromPtr("-"),
                     r = VM_NewStrFromPtr("+++");
       a.Call([&] { VM_StrReplace(s, p, r, 1, 0, 0, s); });
       EXPECT_EQ(Text(s), a.Failed() ? "a-b-c-d and a longer tail" : "a+++b+++c+++d and a longer tail");
       for (int32_t b : {s, p, r}) VM_Free(b);
     },
     true},
    {"VM_StrSplit",
     [](Attempt& a) {
       const int32_t s = VM_NewStrFromPtr("one, two, three"), set = VM_NewStrFromPtr(",");
       int32_t count = -1;
       a.Call([&] { count = VM_StrSplit(s, set); });
       EXPECT_EQ(count, a.Failed() ? 0 : 3);
       EXPECT_EQ(Text(s), "one, two, three");
       VM_Free(s);
       VM_Free(set);
     },
     true},
    MakesObject<StringCacheEntry>(
        "Create_VM_StringCache", [] { return Create_VM_StringCache(8); }, Destory_VM_StringCache),
    {"StringCache_AllocString",
     [](Attempt& a) {
       StringCacheEntry* cache = Create_VM_StringCache(4);
       StringCache_AllocString(&cache[0], 0);
       std::memcpy(cache[0].buffer, "kept", 5);
       StringCacheEntry* entry = nullptr;
       a.Call([&] { entry = StringCache_AllocString(&cache[2], 0); });
       EXPECT_EQ(entry == nullptr, a.Failed());
       EXPECT_EQ(cache[2].inUse, a.Failed() ? 0 : 1);
       EXPECT_STREQ(static_cast<const char*>(cache[0].buffer), "kept");
       Destory_VM_StringCache(cache);
     }},

    // Files.
    {"VM_FileOpen",
     [](Attempt& a) {
       if (FILE* f = std::fopen(TempPath("open").c_str(), "wb")) std::fclose(f);
       const int32_t name = VM_NewStrFromPtr(TempPath("open").c_str());
       int32_t channel = -1;
       a.Call([&] { channel = VM_FileOpen(name); });
       EXPECT_EQ(channel == 0, a.Failed());
       VM_FileClose(channel);
       std::remove(TempPath("open").c_str());
       VM_Free(name);
     }},
    {"VM_FileReadStr of a long line",
     [](Attempt& a) {
       const std::string path = TempPath("line");
       if (FILE* f = std::fopen(path.c_str(), "wb")) {
         std::fputs((std::string(300, 'x') + "\r\nnext\r\n").c_str(), f);
         std::fclose(f);
       }
       const int32_t name = VM_NewStrFromPtr(path.c_str());
       const int32_t channel = VM_FileRead(name), line = VM_NewQZStr(4);
       a.Call([&] { VM_FileReadStr(channel, -1, line); });
       EXPECT_LE(VM_StrLen(line), VM_StrBufferSize(line));
       // A line cut short for want of room leaves its rest for the next read.
       const std::string first = Text(line);
       if (a.Failed()) VM_FileReadStr(channel, -1, line);
       EXPECT_EQ(a.Failed() ? first + Text(line) : first, std::string(300, 'x'));
       VM_FileClose(channel);
       std::remove(path.c_str());
       VM_Free(line);
       VM_Free(name);
     }},

    KeepsString("VM_FileApplicationDataFolder", "before", VM_FileApplicationDataFolder),

    // Tile maps.
    {"QZ_MapCreate",
     [](Attempt& a) {
       int32_t map = -1;
       a.Call([&] { map = QZ_MapCreate(0, 3); });
       EXPECT_EQ(VM_BankPtr(map) == nullptr, a.Failed());
       if (const auto* record = static_cast<const MapRecord*>(VM_BankPtr(map))) {
         EXPECT_NE(VM_BankPtr(record->levelTableBank), nullptr);
         VM_Free(record->levelTableBank);
       }
       VM_Free(map);
     }},
    {"QZ_MapCreateLevel",
     [](Attempt& a) {
       const int32_t map = QZ_MapCreate(0, 3);
       QZ_MapCreateLevel(map, 2, 4, 4, 0);
       a.Call([&] { QZ_MapCreateLevel(map, 1, 16, 16, 0); });
       EXPECT_EQ(QZ_MapGetLevelPtr(map, 1) == nullptr, a.Failed());
       EXPECT_EQ(QZ_MapGetLevelWidth(map, 2), 4);
       for (int32_t level = 0; level <= 3; ++level) QZ_MapDeleteLevel(map, level);
       VM_Free(static_cast<const MapRecord*>(VM_BankPtr(map))->levelTableBank);
       VM_Free(map);
     }},

    // Effects: a blur without memory for its copy changes nothing.
    {"QZ_ImageBlur",
     [](Attempt& a) {
       ScreenBank screen;
       QZ_SetCurrentSurface(screen.bank);
       for (int32_t x = 0; x < 8; ++x) QZ_Line(float(x), 0.0f, float(x), 8.0f, x * 0x203040, 0);
       const std::vector<uint8_t> before = Pixels(screen.Record()->surface);
       a.Call([&] { QZ_ImageBlur(screen.bank, 9.0f); });
       if (a.Failed()) {
         EXPECT_EQ(Pixels(screen.Record()->surface), before);
       }
       QZ_SetCurrentSurface(0);
     }},

    // The platform's software objects.
    MakesObject<QzDisplay>(
        "QzDisplay_CreateSoftware", [] { return QzDisplay_CreateSoftware(VGFX_FORMAT_XRGB8888); },
        [](QzDisplay* d) { d->vtbl->Release(d); }),
    MakesObject<QzDevice3D>("QzDevice3D_CreateSoftware", QzDevice3D_CreateSoftware,
                            [](QzDevice3D* d) { d->vtbl->Release(d); }),
    MakesObject<QzMouseDevice>("QzMouse_CreateSoftware", QzMouse_CreateSoftware,
                               [](QzMouseDevice* m) { m->vtbl->Release(m); }),
    {"QzWin_Create",
     [](Attempt& a) {
       int32_t hwnd = -1;
       a.Call([&] { hwnd = QzWin_Create("a title longer than a short string", 0, 0, 64, 48); });
       EXPECT_EQ(hwnd == 0, a.Failed());
       QzWin_Destroy(hwnd);
     }},
    {"QzWin_SetWindowTextA",
     [](Attempt& a) {
       const int32_t hwnd = QzWin_Create("the first title of the window", 0, 0, 64, 48);
       int32_t set = -1;
       a.Call([&] { set = QzWin_SetWindowTextA(hwnd, "a second title, longer than the first"); });
       EXPECT_EQ(set == 0, a.Failed());
       char title[80] = {};
       QzWin_GetWindowTextA(hwnd, title, sizeof title);
       EXPECT_STREQ(title, a.Failed() ? "the first title of the window" : "a second title, longer than the first");
       QzWin_Destroy(hwnd);
     }},
    MakesSurface("QzDisplay_CreateScreen",
                 [](QzDisplay* d, QzSurface** s) { return QzDisplay_CreateScreen(d, 64, 48, s); }),
    MakesSurface("CreateSurface",
                 [](QzDisplay* d, QzSurface** s) {
                   QzSurfaceDesc desc{};
                   desc.flags = QZ_SD_CAPS | QZ_SD_WIDTH | QZ_SD_HEIGHT | QZ_SD_PIXELFORMAT;
                   desc.width = 32;
                   desc.height = 16;
                   QzPixelFormat_FromCode(VGFX_FORMAT_RGB888, &desc.format);
                   return d->vtbl->CreateSurface(d, &desc, s);
                 }),
    {"Blt within one surface",
     [](Attempt& a) {
       Display display(QzDisplay_CreateSoftware(VGFX_FORMAT_XRGB8888));
       QzSurface* s = Surface(display.get(), 8, 8);
       const QzRect fill{0, 0, 4, 4}, from{0, 0, 6, 6}, to{2, 2, 8, 8};
       s->vtbl->Blt(s, &fill, nullptr, nullptr, QZ_BLT_COLORFILL, 0x123456);
       const std::vector<uint8_t> before = Pixels(s);
       int32_t hr = QZ_OK;
       a.Call([&] { hr = s->vtbl->Blt(s, &to, s, &from, 0, 0); });
       EXPECT_EQ(hr, a.Failed() ? QZ_ERR_OUT_OF_MEMORY : QZ_OK);
       EXPECT_EQ(Pixels(s) == before, a.Failed());
       s->vtbl->Release(s);
     }},
    {"QzSurface_WritePng",
     [](Attempt& a) {
       Display display(QzDisplay_CreateSoftware(VGFX_FORMAT_RGB565));
       QzSurface* s = Surface(display.get(), 8, 8);
       const std::string path = TempPath("frame.png");
       int32_t hr = QZ_OK;
       a.Call([&] { hr = QzSurface_WritePng(s, path.c_str()); });
       EXPECT_EQ(hr, a.Failed() ? QZ_ERR_OUT_OF_MEMORY : QZ_OK);
       std::remove(path.c_str());
       s->vtbl->Release(s);
     }},

    // The raster library: a blit within one buffer copies its source aside first.
    {"VGFX_Blit within one buffer",
     [](Attempt& a) {
       Canvas canvas;
       const std::vector<uint32_t> before = canvas.pixels;
       int32_t drawn = -1;
       a.Call([&] { drawn = VGFX_Blit(0, 0, 8, 6, 2, 1, 0, VGFX_MODE_MASKED); });
       EXPECT_EQ(drawn, a.Failed() ? 0 : 1);
       EXPECT_EQ(canvas.pixels == before, a.Failed());
     }},
    {"VGFX_BlitFX within one buffer",
     [](Attempt& a) {
       Canvas canvas;
       const std::vector<uint32_t> before = canvas.pixels;
       int32_t drawn = -1;
       a.Call([&] { drawn = VGFX_BlitFX(0, 0, 8, 6, 2, 1, VGFX_FX_ADD, 0, 255, 0, 0, 0); });
       EXPECT_EQ(drawn, a.Failed() ? 0 : 1);
       EXPECT_EQ(canvas.pixels == before, a.Failed());
     }},
};

class OutOfMemory : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { VM_OpenMemoryManager(64); }
};

// No call here needs more allocations than this; a walk that gets there is stuck.
constexpr int64_t kMostAllocations = 200;

TEST_P(OutOfMemory, EachAllocationFailsCleanlyInTurn) {
  for (int64_t nth = 1; nth <= kMostAllocations; ++nth) {
    const int32_t banks = VM_UsedBankQuantity();
    Attempt attempt(nth);
    GetParam().run(attempt);
    ASSERT_TRUE(attempt.Called());
    if (!GetParam().keepsScratchBanks) {
      EXPECT_EQ(VM_UsedBankQuantity(), banks) << "banks left after allocation " << nth;
    } else {
      EXPECT_LE(VM_UsedBankQuantity(), banks + 2) << "banks left after allocation " << nth;
    }
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "with allocation " << nth << " failing";
      return;
    }
    if (nth == 1) {
      EXPECT_TRUE(attempt.Failed()) << "the call allocates nothing";
    }
    if (!attempt.Failed()) return;
  }
  ADD_FAILURE() << "still failing after " << kMostAllocations << " allocations";
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(uint8_t(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Exported, OutOfMemory, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
