/*
 * Out-of-line reports for the resource templates: guard checks through KV_CHECK and failure traces
 * through debugTrace.
 */
#include "zul/resourcemanager/ResourceManager.h"

#include "zul/memory/Debug.h"

ResourceManager::~ResourceManager() = default;

bool ResourceManager::checkGuard(bool ok, int line) { return KV_CHECK(ok, line, kSource); }

void ResourceManager::reportFailure(uint32_t id, const char* why) {
  debugTrace("resource %u: %s\n", static_cast<unsigned>(id), why);
}
