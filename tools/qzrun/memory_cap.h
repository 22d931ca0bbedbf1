// qzrun's memory cap (--max-memory): the heap the run has taken since it
// began, which the banks of images, maps, levels and strings account for.
#ifndef QZ_QZRUN_MEMORY_CAP_H
#define QZ_QZRUN_MEMORY_CAP_H

#include <cstdint>

namespace qz::qzrun {

class MemoryCap {
 public:
  // mebibytes 0: no cap. The heap in use now is the run's starting point.
  explicit MemoryCap(int64_t mebibytes);
  // True when the run holds more than the cap.
  bool Exceeded() const;

 private:
  uint64_t limit_;
  uint64_t base_;
};

}  // namespace qz::qzrun

#endif
