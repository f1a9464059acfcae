/* A first frame: brings the laser boards up as the operator program does,
 * projects a square and reads it back from the boards, then ends the session.
 * The boards keep showing the square; `fieldray-projection square.png` draws
 * it.
 *
 * Build against an install (P the prefix):
 *   PKG_CONFIG_PATH=P/lib/pkgconfig cc -std=c99 first_frame.c -o first_frame \
 *     $(pkg-config --cflags --libs vexlib)
 * and run it with FIELDRAY_ROOT naming the machine root (else the user's own,
 * ~/.local/share/fieldray/root). Exit status 0 when the square is shown and
 * reads back as written; 1 otherwise, naming the failing call and its status
 * or the first point that read back otherwise. */
#include <stdio.h>
#include <string.h>

#include <vexlib/vexlib.h>

/* ReadFrame fills this many records whatever the frame's own count. */
static PointStruct readBack[VX_DEFAULT_MAX_FRAME_POINTS];

/* Stops at the first call that fails, naming it. */
static int Failed(const char* call, int32_t status) {
  if (status == VX_SUCCESS) return 0;
  fprintf(stderr, "first_frame: %s gave status %d\n", call, (int)status);
  return 1;
}

int main(void) {
  int32_t status = 0;
  FrameStruct header;
  PointStruct points[5];
  const int32_t corner[5][2] = {{-16000, -16000}, {16000, -16000}, {16000, 16000}, {-16000, 16000}, {-16000, -16000}};
  int i;

  /* 1. Find and check the boards. */
  if (Failed("InitialTBCheck", InitialTBCheck(&status))) return 1;
  /* 2. A session: the running one, else a new one with the program's four values. */
  if (CheckSession(&status) != VX_SUCCESS && Failed("BeginSession", BeginSession(3000, 6000, 8192, 5, &status)))
    return 1;
  /* 3. Display parameters from their defaults; the frame's range on the scanners' one to one. */
  if (Failed("ResetVX", ResetVX())) return 1;
  if (Failed("DisplaySize", DisplaySize(200.0f, 200.0f, 200.0f, 100.0f, 0.0f))) return 1;
  /* 4. Which boards and tracks the following calls address: the first board, track 1. */
  SetWorkingScanners(1);
  if (Failed("SetWorkingTracks", SetWorkingTracks(1))) return 1;
  /* 5. The frame: the working frame chosen, then its header and points written. */
  if (Failed("SetWorkingFrame", SetWorkingFrame(15))) return 1;
  memset(&header, 0, sizeof header);
  memset(header.Name, ' ', sizeof header.Name);
  memcpy(header.Name, "SQUARE", 6);
  header.NumPoints = 5;
  memset(points, 0, sizeof points);
  for (i = 0; i < 5; ++i) {
    points[i].X = corner[i][0];
    points[i].Y = corner[i][1];
    points[i].Colour = 0x00FFFFFF; /* white: lit; 0 would be a blanked move */
  }
  if (Failed("WriteFrame", WriteFrame(&header, points))) return 1;
  /* 6. Shown: the frame to display, then the update that makes the boards use it. */
  if (Failed("DisplayFrame", DisplayFrame(15))) return 1;
  if (Failed("DisplayUpdate", DisplayUpdate())) return 1;
  /* The frame read back from the boards: its header and its points. */
  if (Failed("ReadFrame", ReadFrame(&header, readBack))) return 1;
  for (i = 0; i < 5; ++i)
    if (readBack[i].X != points[i].X || readBack[i].Y != points[i].Y || readBack[i].Colour != points[i].Colour) break;
  if (header.NumPoints != 5 || i < 5) {
    fprintf(stderr, "first_frame: frame 15 reads back %d points, the first differing at %d\n", (int)header.NumPoints,
            i);
    return 1;
  }
  /* 7. The session ends; the boards go on showing the last frame. */
  if (Failed("EndSession", EndSession())) return 1;
  puts("first_frame: a square on frame 15, read back");
  return 0;
}
