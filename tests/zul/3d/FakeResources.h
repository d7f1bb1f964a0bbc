// A resource manager over fixed bytes per id, served as in-place memory
// streams, counting opens and closes.
#pragma once

#include <list>
#include <map>
#include <vector>

#include "zul/io/BufferStream.h"
#include "zul/resourcemanager/ResourceManager.h"

class FakeResources : public ResourceManager {
 public:
  using Bytes = std::vector<uint8_t>;
  // The bytes served for each id; open copies them, so changing this map later does not touch
  // streams already open.
  std::map<uint32_t, Bytes> files;
  std::map<uint32_t, void*> stored;
  // A std::list keeps each copy at a fixed address, so the data pointer handed to a BufferStream
  // stays valid across later opens.
  std::list<Bytes> openBytes;
  int opens = 0, closes = 0;

  // Returns whatever store last put under the id.
  void* find(uint32_t id) override { return stored.count(id) ? stored[id] : nullptr; }
  Stream* open(uint32_t id) override {
    if (!files.count(id)) return nullptr;
    ++opens;
    openBytes.push_back(files[id]);
    // The stream reads the copy in place, without a buffer of its own.
    return new BufferStream(BufferStream::kRead, static_cast<int32_t>(openBytes.back().size()),
                            openBytes.back().data());
  }
  void close(Stream* s) override {
    if (!s) return;
    ++closes;
    delete s;
  }
  // Storing a null object removes the id, so a later find returns nullptr.
  void store(uint32_t id, void* object) override {
    if (object)
      stored[id] = object;
    else
      stored.erase(id);
  }
};
