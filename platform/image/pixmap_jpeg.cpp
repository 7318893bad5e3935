// JPEG through libjpeg: baseline and progressive, grey, colour, CMYK and YCCK, at the library's
// defaults (accurate integer DCT, smooth chroma upsampling). Rows are decoded as asked for.
// Warnings that mean damaged or missing image data fail the load, so a truncated file never
// passes as whole.
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/pixmap_decoders.h"

namespace {

constexpr std::size_t kInputBufferSize = 1 << 16;
// Far more scans than any encoder writes; a file with more is built to waste time.
constexpr int kMostScans = 500;
// Decoding work is bounded by the file's size: all scans together may visit at most this many
// 8 x 8 blocks for each byte of the file after its header (padding in the header counts for
// nothing). Sound files stay far below it (a progressive one visits each block some ten times for
// a byte or more of data); a file that claims more, such as an arithmetic-coded one whose scans
// hold no data, is refused before the first scan (before anything is allocated) or before each
// later scan that would go over.
constexpr std::uint64_t kMostBlocksPerByte = 256;
// Bytes counted on top of the file's, so that small images load whatever they hold (up to 64 Ki
// blocks: a flat 2048 x 2048 grey image takes next to no data).
constexpr std::uint64_t kFreeBytes = 256;

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  ErrorKind kind;
};

ErrorKind KindOf(int msg_code) {
  switch (msg_code) {
    case JWRN_JPEG_EOF: return ErrorKind::Truncated;
    case JERR_OUT_OF_MEMORY: return ErrorKind::OutOfMemory;
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW: return ErrorKind::TooLarge;
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NO_ARITH_TABLE: return ErrorKind::Unsupported;
    default: return ErrorKind::Corrupt;
  }
}

struct JpegInput {
  jpeg_source_mgr manager;  // first, as above
  ByteSource* source;
  unsigned char* buffer;
  std::size_t begin = 0;     // buffer[begin, end): read, not yet given to libjpeg
  std::size_t end = 0;
  bool zeros_given = false;  // before the marker at `begin`
  std::uint64_t zeros_left = 0;
  std::uint64_t given = 0;   // bytes of the file given to libjpeg so far
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  errors->kind = KindOf(cinfo->err->msg_code);
  std::longjmp(errors->jump, 1);
}

// Warnings about the image data (damaged entropy data, missing end) fail the load; those about
// side information (unknown JFIF version, bad ICC marker, padding before a marker) do not.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  switch (cinfo->err->msg_code) {
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
      return;
    default:
      OnError(cinfo);
  }
}

// The progress monitor, with what it keeps of the scans seen so far.
struct JpegProgress {
  jpeg_progress_mgr manager;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::uint64_t most_blocks;  // kMostBlocksPerByte for each byte of the file
  std::uint64_t blocks = 0;   // in the scans begun so far
  int scans_counted = 0;
};

// Blocks that the current scan visits.
std::uint64_t BlocksInScan(const jpeg_decompress_struct& cinfo) {
  std::uint64_t blocks = 0;
  for (int i = 0; i < cinfo.comps_in_scan; ++i) {
    const jpeg_component_info* c = cinfo.cur_comp_info[i];
    blocks += std::uint64_t{c->width_in_blocks} * c->height_in_blocks;
  }
  return blocks;
}

// Counts the current scan in once; false when the scans so far visit more blocks than the file's
// size allows.
bool CountScan(JpegProgress& progress, const jpeg_decompress_struct& cinfo) {
  if (cinfo.input_scan_number <= progress.scans_counted) return true;
  progress.scans_counted = cinfo.input_scan_number;
  progress.blocks += BlocksInScan(cinfo);
  return progress.blocks <= progress.most_blocks;
}

[[noreturn]] void Fail(j_common_ptr cinfo, ErrorKind kind, const char* what) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::snprintf(errors->message, sizeof errors->message, "%s", what);
  errors->kind = kind;
  std::longjmp(errors->jump, 1);
}

// An arithmetic-coded scan whose decoder reaches the marker after its data, though given the zeros
// that encoders may leave out (see kZerosBeforeMarker), with more than its last row of blocks to
// go, was cut short: what Huffman coding reports as a warning (JWRN_HIT_MARKER). Restart markers
// are expected within a scan.
bool ArithmeticScanCutShort(const jpeg_decompress_struct& cinfo) {
  int marker = cinfo.unread_marker;
  return cinfo.arith_code && marker != 0 && (marker < JPEG_RST0 || marker > JPEG_RST0 + 7) &&
         cinfo.input_iMCU_row + 1 < cinfo.total_iMCU_rows;
}

void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMostScans) {
    char what[64];
    std::snprintf(what, sizeof what, "more than %d scans", kMostScans);
    Fail(cinfo, ErrorKind::TooLarge, what);
  }
  if (ArithmeticScanCutShort(*d)) {
    Fail(cinfo, ErrorKind::Corrupt, "premature end of data segment (arithmetic-coded scan)");
  }
  if (!CountScan(*reinterpret_cast<JpegProgress*>(cinfo->progress), *d)) {
    Fail(cinfo, ErrorKind::TooLarge, "scans do more work than the file's size allows");
  }
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// An arithmetic-coded scan may end its data early: encoders leave out the zero bytes that would
// end it, and the decoder, on reaching the marker after it, goes on as if it read zeros. Those
// zeros are given to it here as bytes, a limited number, before every marker that ends scan data;
// a scan that needs more has lost data, which ArithmeticScanCutShort reports. A sound scan needs
// few: a block of a flat area costs an adapted decoder well under a thousandth of a bit. Only the
// DC refinement scan of a progressive file codes one bit a block at a fixed even chance, so its
// zeros may reach an eighth of a byte a block.
constexpr std::size_t kZerosBeforeMarker = 256;
constexpr unsigned char kZeros[kZerosBeforeMarker] = {};

std::uint64_t ZerosAllowed(const jpeg_decompress_struct& cinfo) {
  bool dc_refinement = cinfo.Ss == 0 && cinfo.Ah != 0;
  return kZerosBeforeMarker + (dc_refinement ? BlocksInScan(cinfo) / 8 + 1 : 0);
}

constexpr int kDecompressorReady = 202;  // libjpeg's DSTATE_READY: the header read, no scan begun

// Whether libjpeg's entropy decoder, not its marker reader, asks for bytes: a scan is under way.
bool InsideScan(j_decompress_ptr cinfo) {
  return cinfo->global_state > kDecompressorReady && cinfo->unread_marker == 0 &&
         cinfo->input_iMCU_row < cinfo->total_iMCU_rows;
}

// Where in p[0, n) the first marker starts that may end scan data: a 0xFF byte (or run of them)
// followed by a code that is neither a stuffed zero nor a restart marker. n when there is none;
// `decided` false when the bytes end within a run of 0xFF, whose code is not read yet.
std::size_t MarkerAhead(const unsigned char* p, std::size_t n, bool* decided) {
  *decided = true;
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != 0xFF) continue;
    std::size_t j = i + 1;
    while (j < n && p[j] == 0xFF) ++j;
    if (j == n) {
      *decided = false;
      return i;
    }
    if (p[j] != 0 && (p[j] < JPEG_RST0 || p[j] > JPEG_RST0 + 7)) return i;
    i = j;
  }
  return n;
}

void Give(JpegInput* input, const unsigned char* bytes, std::size_t n) {
  if (bytes != kZeros) input->given += n;
  input->manager.next_input_byte = bytes;
  input->manager.bytes_in_buffer = n;
}

// The bytes read given up to the next marker; there, in an arithmetic-coded scan that is still
// under way, zeros first; then the marker and what follows it.
boolean GiveUpToMarker(j_decompress_ptr cinfo, JpegInput* input) {
  for (;;) {
    unsigned char* p = input->buffer + input->begin;
    std::size_t n = input->end - input->begin;
    bool decided = true;
    std::size_t at = MarkerAhead(p, n, &decided);
    if (at > 0) {  // data before the marker (or all of it)
      input->begin += at;
      Give(input, p, at);
      return TRUE;
    }
    if (decided) {  // a marker here
      if (!input->zeros_given && cinfo->arith_code && InsideScan(cinfo)) {
        input->zeros_given = true;
        input->zeros_left = ZerosAllowed(*cinfo);
      }
      if (input->zeros_left > 0 && InsideScan(cinfo)) {
        auto zeros = static_cast<std::size_t>(
            std::min<std::uint64_t>(input->zeros_left, kZerosBeforeMarker));
        input->zeros_left -= zeros;
        Give(input, kZeros, zeros);
        return TRUE;
      }
      input->zeros_given = false;
      input->zeros_left = 0;
      std::size_t code = 1;
      while (p[code] == 0xFF) ++code;
      std::size_t after = code + 1 + MarkerAhead(p + code + 1, n - code - 1, &decided);
      input->begin += after;
      Give(input, p, after);
      return TRUE;
    }
    // Only 0xFF bytes are left: more are read after them to learn the marker's code.
    std::memmove(input->buffer, p, n);
    input->begin = 0;
    input->end = n;
    std::size_t more = input->source->Read(input->buffer + n, kInputBufferSize - n);
    if (more == 0) {
      input->begin = input->end;
      Give(input, input->buffer, n);  // the end of the file: libjpeg finds out below
      return TRUE;
    }
    input->end += more;
  }
}

boolean FillInput(j_decompress_ptr cinfo) {
  auto* input = reinterpret_cast<JpegInput*>(cinfo->src);
  if (input->begin < input->end) return GiveUpToMarker(cinfo, input);
  std::size_t n = input->source->Read(input->buffer, kInputBufferSize);
  if (n == 0 && input->source->ReadError()) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(errors->message, sizeof errors->message, "%s",
                  input->source->ReadError()->message.c_str());
    errors->kind = input->source->ReadError()->kind;
    std::longjmp(errors->jump, 1);
  }
  if (n == 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);  // fails the load through OnMessage
    input->buffer[0] = 0xFF;
    input->buffer[1] = JPEG_EOI;
    n = 2;
    Give(input, input->buffer, n);
    return TRUE;
  }
  input->begin = 0;
  input->end = n;
  input->zeros_given = false;
  return GiveUpToMarker(cinfo, input);
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto& manager = cinfo->src;
  auto left = static_cast<std::size_t>(count);
  while (left > manager->bytes_in_buffer) {
    left -= manager->bytes_in_buffer;
    FillInput(cinfo);
  }
  manager->next_input_byte += left;
  manager->bytes_in_buffer -= left;
}

// Everything libjpeg touches, at one address for the reader's whole life.
struct JpegState {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  JpegInput input;
  JpegProgress progress;
  bool created = false;
};

Error Failure(const JpegState& s) { return PixmapError(s.errors.kind, "JPEG", s.errors.message); }

// Each libjpeg step runs with the error jump armed, in a function that holds no objects with
// destructors.
bool ReadHeader(JpegState* s) {
  if (setjmp(s->errors.jump)) return false;
  jpeg_create_decompress(&s->cinfo);
  s->created = true;
  s->cinfo.src = &s->input.manager;
  s->cinfo.progress = &s->progress.manager;
  jpeg_read_header(&s->cinfo, TRUE);
  return true;
}

// Four-colour files, which libjpeg gives as CMYK (turning YCCK into CMYK on the way).
bool IsCmyk(const jpeg_decompress_struct& cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

bool Start(JpegState* s) {
  if (setjmp(s->errors.jump)) return false;
  // Bytes B, G, R, A in memory are one ARGB word on a little-endian machine. Alpha is 255.
  // CMYK comes as four bytes a pixel too, turned into ARGB in place.
  s->cinfo.out_color_space = IsCmyk(s->cinfo)                          ? JCS_CMYK
                             : std::endian::native == std::endian::little ? JCS_EXT_BGRA
                                                                          : JCS_EXT_ARGB;
  jpeg_start_decompress(&s->cinfo);
  return true;
}

// a * b / 255, rounded, for bytes a and b.
inline unsigned MulDiv255(unsigned a, unsigned b) {
  unsigned t = a * b + 128;
  return ((t >> 8) + t) >> 8;
}

// CMYK pixels as stored, four bytes each, into opaque ARGB in place. Adobe's writers store every
// value inverted (255 - ink), and the files are read that way whatever their markers say. With
// ink c and black k, a channel is (255 - k) - c * (255 - k) / 255; in the stored values S that is
// S_k - (255 - S_c) * S_k / 255.
void CmykToArgb(std::uint32_t* pixels, std::size_t count) {
  auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = bytes + 4 * i;
    unsigned k = p[3];
    auto channel = [k](unsigned stored) { return k - MulDiv255(255 - stored, k); };
    pixels[i] = 0xFF000000u | channel(p[0]) << 16 | channel(p[1]) << 8 | channel(p[2]);
  }
}

bool ReadLines(JpegState* s, JSAMPARRAY lines, int count) {
  if (setjmp(s->errors.jump)) return false;
  int done = 0;
  while (done < count) {
    JDIMENSION n = jpeg_read_scanlines(&s->cinfo, lines + done,
                                       static_cast<JDIMENSION>(count - done));
    if (n == 0) return false;
    done += static_cast<int>(n);
    if (ArithmeticScanCutShort(s->cinfo)) {
      Fail(reinterpret_cast<j_common_ptr>(&s->cinfo), ErrorKind::Corrupt,
           "premature end of data segment (arithmetic-coded scan)");
    }
  }
  return true;
}

bool Finish(JpegState* s) {
  if (setjmp(s->errors.jump)) return false;
  jpeg_finish_decompress(&s->cinfo);
  return true;
}

class JpegReader : public PixmapReader {
 public:
  JpegReader(int width, int height, std::unique_ptr<JpegState> state,
             std::unique_ptr<ByteSource> source, std::unique_ptr<unsigned char[]> buffer)
      : PixmapReader(width, height), state_(std::move(state)), source_(std::move(source)),
        buffer_(std::move(buffer)) {}
  ~JpegReader() override { jpeg_destroy_decompress(&state_->cinfo); }

 protected:
  Result<void> DecodeRows(std::uint32_t* out, int, int rows, bool last) override {
    lines_.resize(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
      lines_[static_cast<std::size_t>(i)] =
          reinterpret_cast<JSAMPROW>(out + static_cast<std::size_t>(i) * Width());
    }
    if (!ReadLines(state_.get(), lines_.data(), rows) || (last && !Finish(state_.get()))) {
      return Failure(*state_);
    }
    if (IsCmyk(state_->cinfo)) {
      CmykToArgb(out, static_cast<std::size_t>(rows) * static_cast<std::size_t>(Width()));
    }
    return {};
  }

 private:
  std::unique_ptr<JpegState> state_;
  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::vector<JSAMPROW> lines_;
};

// Every block of a Huffman-coded scan takes at least one bit, so a file with fewer bits than
// the component with the fewest blocks has blocks cannot hold the image.
bool TooShortForItsSize(const jpeg_decompress_struct& cinfo, std::uint64_t file_bytes) {
  if (cinfo.arith_code) return false;
  std::uint64_t fewest = UINT64_MAX;
  for (int i = 0; i < cinfo.num_components; ++i) {
    const jpeg_component_info& c = cinfo.comp_info[i];
    fewest = std::min<std::uint64_t>(fewest, std::uint64_t{c.width_in_blocks} * c.height_in_blocks);
  }
  return fewest != UINT64_MAX && file_bytes * 8 < fewest;
}

}  // namespace

OpenedReader OpenJpegReader(std::unique_ptr<ByteSource> source) {
  auto state = std::make_unique<JpegState>();
  auto buffer = std::make_unique<unsigned char[]>(kInputBufferSize);
  state->cinfo.err = jpeg_std_error(&state->errors.manager);
  state->errors.manager.error_exit = OnError;
  state->errors.manager.emit_message = OnMessage;
  state->errors.message[0] = '\0';
  state->errors.kind = ErrorKind::Corrupt;
  state->progress.manager.progress_monitor = OnProgress;
  state->input.manager.init_source = InitSource;
  state->input.manager.fill_input_buffer = FillInput;
  state->input.manager.skip_input_data = SkipInput;
  state->input.manager.resync_to_restart = jpeg_resync_to_restart;
  state->input.manager.term_source = TermSource;
  state->input.manager.next_input_byte = nullptr;
  state->input.manager.bytes_in_buffer = 0;
  state->input.source = source.get();
  state->input.buffer = buffer.get();

  // Until the reader owns it, libjpeg's state is freed here, also on an exception.
  struct Owner {
    JpegState* state;
    ~Owner() {
      if (state && state->created) jpeg_destroy_decompress(&state->cinfo);
    }
  } owner{state.get()};
  if (!ReadHeader(state.get())) return Failure(*state);
  std::uint64_t header = state->input.given - state->input.manager.bytes_in_buffer;
  state->progress.most_blocks =
      kMostBlocksPerByte * (source->Size() - std::min(header, source->Size()) + kFreeBytes);
  const jpeg_decompress_struct& cinfo = state->cinfo;
  if (Result<void> size = CheckImageSize("JPEG", cinfo.image_width, cinfo.image_height); !size) {
    return size.error();
  }
  if (TooShortForItsSize(cinfo, source->Size()) || !CountScan(state->progress, cinfo)) {
    return PixmapError(ErrorKind::Truncated, "JPEG",
                       "file too short to hold an image of its size (truncated or corrupt)");
  }
  if (!Start(state.get())) return Failure(*state);
  if (cinfo.output_components != 4 || cinfo.output_width != cinfo.image_width ||
      cinfo.output_height != cinfo.image_height) {
    return PixmapError(ErrorKind::Unsupported, "JPEG", "unexpected output layout");
  }
  int width = static_cast<int>(cinfo.output_width);
  int height = static_cast<int>(cinfo.output_height);
  auto reader = std::make_unique<JpegReader>(width, height, std::move(state), std::move(source),
                                             std::move(buffer));
  owner.state = nullptr;
  return std::unique_ptr<PixmapReader>(std::move(reader));
}
