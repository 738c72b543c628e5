// resdraw: draws every bitmap resource of TekaCE from the layout tables the
// code uses, as 24-bit BMP files named by resource id.
//
//   resdraw --out DIR [--font FILE]
//
// Exit code 0 when every bitmap was written, 1 when drawing or writing one
// failed, 2 for a wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/resdraw/bmp_file.h"
#include "tools/resdraw/pictures.h"

namespace {

const char kDefaultFont[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
// Faces of the font collection: the proportional face for Latin labels, and
// the face with bitmap strikes for Chinese characters at button sizes.
const int kLatinFace = 0;
const int kHanziFace = 2;

int Usage() {
  std::fprintf(stderr, "usage: resdraw --out DIR [--font FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir;
  std::string font = kDefaultFont;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      outDir = argv[++i];
    else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
      font = argv[++i];
    else
      return Usage();
  }
  if (outDir.empty()) return Usage();

  GlyphRenderer latin, hanzi;
  if (!latin.Open(font, kLatinFace, false) || !hanzi.Open(font, kHanziFace, true)) {
    std::fprintf(stderr, "resdraw: %s\n", latin.error().empty() ? hanzi.error().c_str() : latin.error().c_str());
    return 1;
  }
  PictureFonts fonts{&latin, &hanzi};
  for (int id : kPictureIds) {
    Canvas picture(0, 0, Rgb{0, 0, 0});
    std::string error;
    if (!DrawPicture(fonts, id, &picture, &error)) {
      std::fprintf(stderr, "resdraw: bitmap %d: %s\n", id, error.c_str());
      return 1;
    }
    std::string path = outDir + "/" + PictureFileName(id);
    if (!WriteBmpFile(path, picture)) {
      std::fprintf(stderr, "resdraw: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
