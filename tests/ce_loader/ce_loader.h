// A small loader of Windows CE ARM images for the ARM Linux test build:
// maps an image at a base of its own choosing (never the image's preferred
// one), applies the base relocations, binds the imports to the functions of
// an import table, runs the entry point and finds the exports. It proves on
// ARM code what the device's loader would do with an image of the ARM device
// build, without the device.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What an image may import: "library!function" (the library's name in
// lower case) to the function's address.
typedef std::map<std::string, void*> ImportTable;

class CeImage {
 public:
  CeImage() = default;
  ~CeImage();
  CeImage(const CeImage&) = delete;
  CeImage& operator=(const CeImage&) = delete;

  // Maps the image of path; false with error set when it is no ARM CE
  // image, a relocation or an import cannot be applied (every import the
  // table lacks is named), or memory cannot be had.
  bool Load(const std::string& path, const ImportTable& imports, std::string* error);
  // Calls a library's entry point with DLL_PROCESS_ATTACH or _DETACH; its result.
  int Attach();
  int Detach();
  // The export's address in the mapped image; null when there is none.
  void* Export(const std::string& name) const;

  uint8_t* base = nullptr;
  uint32_t size = 0;
  uint32_t preferredBase = 0;
  int relocationsApplied = 0;
  std::vector<std::string> importsBound;  // "library!function", in table order

 private:
  uint32_t entry = 0;
  std::map<std::string, uint32_t> exports;
};
