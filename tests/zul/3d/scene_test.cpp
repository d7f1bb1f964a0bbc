/*
 * Tests the scene's draw order, its billboards and the fixed-point geometry helpers against a GL
 * context fixture. Probe drawables append their one-letter name to a shared log when drawn, so the
 * Scene fixture's drawn() turns one scene.draw call into a string that shows the order. All
 * coordinates are Q14 fixed point, with kOne standing for 1.0. Billboard tests compare the placed
 * corners with the camera's own rotation. The geometry tests check the angle and direction
 * conversions, lookAt, planes, bounding spheres and the XZ point-in-triangle test. The last test
 * renders a billboard into a pixel vector exposed through GL3DServices and measures the lit
 * square.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "../../gles/context/GlContextFixture.h"
#include "memory/TraceCapture.h"
#include "zul/2d/MutableImage.h"
#include "zul/3d/Angles.h"
#include "zul/3d/Camera.h"
#include "zul/3d/GL3DScene.h"
#include "zul/3d/GL3DServices.h"
#include "zul/3d/GL3DStaticObject.h"
#include "zul/3d/Geometry.h"
#include "zul/3d/GlRenderer.h"

namespace {

// 1.0 in Q14 fixed point (14 fraction bits), so 5 * kOne is 5.0 and 8192 is 0.5.
constexpr Q14 kOne = 16384;

// A drawable that writes its name into a log when drawn.
class Probe : public GL3DDrawable {
 public:
  // Holds a pointer to the fixture's log rather than a copy, so the log must outlive every probe
  // drawn.
  Probe(char n, Vector3 c, std::string* l) : name(n), centre(c), log(l) {}
  // Appending on every draw makes the log spell out the draw order.
  void draw(GlRenderer*) override { *log += name; }
  // The only position the scene has for a probe, so depth sorting in these tests rests entirely on
  // this centre.
  void getCentre(Vector3& out) const override { out = centre; }
  bool isStatic() const override { return false; }
  char name;
  Vector3 centre;
  std::string* log;
};

class Scene : public GlContextTest {
 protected:
  void SetUp() override {
    GlContextTest::SetUp();
    // Every test starts with a camera attached, so draws sort by depth; the no-camera test
    // detaches it to get list order.
    renderer.setCamera(&camera);
  }
  // Clears the log first, so each call returns the order of this one draw only.
  std::string drawn() {
    log.clear();
    scene.draw(&renderer);
    return log;
  }
  Camera camera;
  GlRenderer renderer;
  GL3DScene scene;
  std::string log;
};

TEST_F(Scene, ObjectsAreHeldNewestFirstAndDrawnFarFirst) {
  Probe a('A', {0, 0, 5 * kOne}, &log), b('B', {0, 0, 9 * kOne}, &log), c('C', {0, 0, kOne}, &log);
  scene.add(&a);
  scene.add(&b);
  scene.add(&c);
  EXPECT_EQ(scene.getCount(), 3);
  std::string held;
  // Walks the getNext chain from getFirst; add puts each object in front, so adding A, B, C holds
  // C, B, A.
  for (GL3DDrawable* o = scene.getFirst(); o; o = o->getNext()) held += static_cast<Probe*>(o)->name;
  EXPECT_EQ(held, "CBA");
  EXPECT_EQ(drawn(), "BAC");
  // Depth is seen from the camera's position turned about Y: a half turn
  // reverses the order, moving the camera shifts every depth alike.
  camera.setPositionAndAngles({0, 0, -7 * kOne}, {0, 180 * kOne, 0});
  // With the half turn, the z values 1, 5 and 9 sort in the opposite sense, so C (z 1) is now
  // farthest and B (z 9) nearest.
  EXPECT_EQ(drawn(), "CAB");
}

// A, B and C share depth 2 and differ only in x; F at 8 draws first. The list holds C F B A, and
// the tied ones come out A, B, C, the reverse of the list. Three frames show that this tie order
// does not change between draws.
TEST_F(Scene, EqualDepthsDrawTheLaterInTheListFirstOnEveryDraw) {
  Probe a('A', {kOne, 0, 2 * kOne}, &log), b('B', {-kOne, 0, 2 * kOne}, &log), c('C', {0, 0, 2 * kOne}, &log);
  Probe far('F', {0, 0, 8 * kOne}, &log);
  scene.add(&a);
  scene.add(&b);
  scene.add(&far);
  scene.add(&c);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(drawn(), "FABC") << frame;
}

TEST_F(Scene, AnObjectAddedAfterTheFirstDrawIsDrawn) {
  Probe a('A', {0, 0, kOne}, &log), b('B', {0, 0, 3 * kOne}, &log), c('C', {0, 0, 2 * kOne}, &log);
  scene.add(&a);
  EXPECT_EQ(drawn(), "A");
  scene.add(&b);
  scene.add(&c);
  // Objects added after a draw join the next sort: depths 3, 2 and 1 give B, C, A.
  EXPECT_EQ(drawn(), "BCA");
  // getSorted indexes the order of the last draw: index 2 is the nearest, A, and index 3 is past
  // the three objects.
  EXPECT_EQ(scene.getSorted(2), &a);
  EXPECT_EQ(scene.getSorted(3), nullptr);
}

// With no camera the scene draws in list order (b added first, so A then B), ignoring depth.
TEST_F(Scene, WithoutACameraTheListOrderAndNoBillboards) {
  Probe a('A', {0, 0, 5 * kOne}, &log), b('B', {0, 0, 9 * kOne}, &log);
  scene.add(&b);
  scene.add(&a);
  renderer.setCamera(nullptr);
  EXPECT_EQ(drawn(), "AB");
  scene.setBillboardCount(2);
  Q14 out[12];
  // placeCorners has no camera to turn the board with, so it refuses and writes nothing usable;
  // drawBillboards must likewise return without drawing.
  EXPECT_FALSE(scene.getBillboard(0).placeCorners(&renderer, {}, kOne, out));
  scene.drawBillboards(&renderer);  // nothing to draw with
}

// Each placed corner must equal the camera rotation applied to the stored corner, plus the board's
// position, as three Q14 values per corner. The loop runs twice with a draw in between to show
// drawing leaves the stored corners unrotated.
TEST_F(Scene, BillboardsTurnWithTheCameraAndKeepTheirCorners) {
  camera.setPositionAndAngles({3 * kOne, 2 * kOne, 10 * kOne}, {-30 * kOne, 45 * kOne, 10 * kOne});
  GL3DBillboard board(kOne);
  const Vector3 at(kOne, -2 * kOne, 5 * kOne);
  Q14 one[12], two[12];
  for (int draw = 0; draw < 2; ++draw) {
    ASSERT_TRUE(board.placeCorners(&renderer, at, kOne, one));
    for (int i = 0; i < 4; ++i) {
      Vector3 expect;
      camera.rotation.transformPoint(board.corners[i], expect);
      expect += at;
      EXPECT_EQ(Vector3(one[3 * i], one[3 * i + 1], one[3 * i + 2]), expect) << i;
    }
    board.draw(&renderer, at, kOne);
  }
  EXPECT_EQ(board.corners[0], Vector3(-kOne, kOne, 0));
  EXPECT_EQ(board.corners[3], Vector3(kOne, -kOne, 0));
  // Doubling the size doubles each corner's offset from the centre; 3 units allow for Q14
  // rounding.
  ASSERT_TRUE(board.placeCorners(&renderer, at, 2 * kOne, two));
  const Q14 centre[3] = {at.x, at.y, at.z};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(two[i] - centre[i % 3], 2 * (one[i] - centre[i % 3]), 3) << i;
}

// A default board has unit corners, texture coordinates covering 0 to 1, and six indices forming
// two triangles over the four corners.
TEST_F(Scene, DefaultBillboardAndCopies) {
  GL3DBillboard a;
  EXPECT_EQ(a.corners[1], Vector3(kOne, kOne, 0));
  const Q14 st[8] = {0, kOne, kOne, kOne, 0, 0, kOne, 0};
  const uint16_t indices[6] = {2, 1, 0, 2, 3, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a.texCoords[i], st[i]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a.indices[i], indices[i]);
  GL3DBillboard b(100);
  const Q14 other[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  b.setTexCoords(other);
  b.setBlendMode(GL3DBillboard::kBlendAdditive);
  // setSize sets half extents, so corner 2 becomes (-10, -20, 0); assignment then copies corners,
  // texture coordinates and blend mode.
  b.setSize(10, 20);
  a = b;
  EXPECT_EQ(a.corners[2], Vector3(-10, -20, 0));
  EXPECT_EQ(a.texCoords[7], 8);
  EXPECT_EQ(a.blendMode, GL3DBillboard::kBlendAdditive);
}

// The count is clamped to 0..30, and a negative request holds 0. Each of the three GL3DScene
// report points fires exactly when 30 or more are asked for, so 30 itself reports too.
TEST_F(Scene, BillboardCountAndPositions) {
  const struct {
    int32_t n, held;
    bool reported;
  } cases[] = {{0, 0, false}, {3, 3, false}, {29, 29, false}, {30, 30, true}, {31, 30, true}, {-2, 0, false}};
  // Five int32 values per board, enough for the 30-board maximum; record k holds 1000 * k.
  int32_t records[5 * 30];
  for (int i = 0; i < 5 * 30; ++i) records[i] = 1000 * i;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    // Captures only the reports made while this one case runs.
    TraceCapture cap;
    scene.setBillboardCount(c.n);
    EXPECT_EQ(scene.getBillboardCount(), c.held);
    scene.setBillboardPositions(records, 7 * kOne);
    scene.drawBillboards(&renderer);
    for (int line : {108, 126, 138}) EXPECT_EQ(cap.reported(line, "GL3DScene"), c.reported) << line;
    for (int32_t i = 0; i < c.held; ++i) {
      // Board i reads x from record 5i and z from record 5i + 2, so x is 1000 * 5i = 5000i and z
      // is 1000 * (5i + 2) = 5000i + 2000. y is not read from the records: it is the given height
      // 7.0 plus 0.5.
      EXPECT_EQ(scene.getBillboardPosition(i), Vector3(5000 * i, 7 * kOne + 8192, 5000 * i + 2000));
      EXPECT_EQ(scene.getBillboard(i).corners[1], Vector3(13107, 13107, 0));
      EXPECT_EQ(scene.getBillboard(i).blendMode, GL3DBillboard::kBlendAlpha);
    }
  }
}

// Angle between two directions in degrees.
double degreesBetween(const Vector3& a, double bx, double by, double bz) {
  const double ax = a.x, ay = a.y, az = a.z;
  const double dot = ax * bx + ay * by + az * bz;
  const double la = std::sqrt(ax * ax + ay * ay + az * az), lb = std::sqrt(bx * bx + by * by + bz * bz);
  // Rounding can push the cosine just past ±1, which would make acos return NaN; clamping prevents
  // that.
  return std::acos(std::max(-1.0, std::min(1.0, dot / (la * lb)))) * 180.0 / M_PI;
}

TEST(Geometry, DirectionFromAnglesUndoesAnglesFromDirection) {
  // A fixed seed makes the 2000 random directions the same on every run.
  std::mt19937 rng(42);
  std::uniform_int_distribution<int32_t> coord(-(200 << 14), 200 << 14);
  for (int i = 0; i < 2000; ++i) {
    // Coordinates span ±200 units; dividing y by 1 to 7 spreads the pitch from steep to shallow.
    const Vector3 d(coord(rng), coord(rng) / (i % 7 + 1), coord(rng));
    const Vector3 back = directionFromAngles(anglesFromDirection(d));
    // The direction rebuilt from the angles must be unit length within 8 Q14 units and lie within
    // one degree of the original.
    EXPECT_NEAR(std::sqrt(double(back.x) * back.x + double(back.y) * back.y + double(back.z) * back.z), kOne, 8);
    ASSERT_LT(degreesBetween(back, d.x, d.y, d.z), 1.0) << d.x << " " << d.y << " " << d.z;
  }
  const struct {
    Vector3 d, angles;
  } gold[] = {
      {{0, 0, kOne}, {0, 0, 0}},
      {{kOne, 0, 0}, {0, 90 * kOne, 0}},
      {{0, 0, -kOne}, {0, -180 * kOne, 0}},
      {{0, kOne, kOne}, {-45 * kOne - 2880, 0, 0}},  // the table's tan 1 is 255 units, not 256
  };
  for (const auto& g : gold) EXPECT_EQ(anglesFromDirection(g.d), g.angles) << g.d.x << " " << g.d.y;
}

// Each camera is used with a fresh GlContext made current, and the context is cleared at the end.
TEST(Geometry, LookAtPutsTheTargetOnTheViewAxis) {
  GlContext gl;
  setCurrentGlContext(&gl);
  const struct {
    Vector3 eye, target;
  } cases[] = {
      {{0, 30 * kOne, 40 * kOne}, {0, 0, 0}},
      {{10 * kOne, 30 * kOne, -20 * kOne}, {-5 * kOne, 2 * kOne, 8 * kOne}},
      {{-60 * kOne, -10 * kOne, 3 * kOne}, {20 * kOne, 25 * kOne, -30 * kOne}},
      {{1 * kOne, 50 * kOne, 1 * kOne}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    Camera camera;
    camera.lookAt(c.eye, c.target);
    EXPECT_EQ(camera.target, c.target);
    EXPECT_EQ(camera.position, c.eye);
    Vector3 seen;
    camera.view.transformPoint(c.target, seen);
    const double distance =
        std::sqrt(std::pow(double(c.eye.x) - c.target.x, 2) + std::pow(double(c.eye.y) - c.target.y, 2) +
                  std::pow(double(c.eye.z) - c.target.z, 2));
    // The view looks along -Z, so the target, once seen, sits at depth minus its distance, with at
    // most 2% of that distance off the axis.
    EXPECT_NEAR(-seen.z, distance, distance * 0.01);
    EXPECT_LT(std::hypot(double(seen.x), double(seen.y)), distance * 0.02) << seen.x << " " << seen.y;
  }
  setCurrentGlContext(nullptr);
}

// A plane through a, b and c is exactly zero at a and within 4 units at b and c. Stepping from a
// along the normal gives a positive value. Swapping b and c reverses the winding, which flips the
// sign.
TEST(Geometry, PlaneIsZeroAtItsPointsAndPositiveAlongItsNormal) {
  const struct {
    Vector3 a, b, c, above;
  } cases[] = {
      {{0, 0, 0}, {kOne, 0, 0}, {0, kOne, 0}, {0, 0, kOne}},
      {{3 * kOne, kOne, -2 * kOne}, {-kOne, 4 * kOne, kOne}, {2 * kOne, -3 * kOne, 5 * kOne}, {}},
      {{100 * kOne, 5 * kOne, 7 * kOne}, {90 * kOne, 5 * kOne, 30 * kOne}, {120 * kOne, 5 * kOne, 40 * kOne}, {}},
  };
  for (const auto& c : cases) {
    const Plane p(c.a, c.b, c.c);
    EXPECT_EQ(p.value(c.a), 0);
    EXPECT_NEAR(p.value(c.b), 0, 4);
    EXPECT_NEAR(p.value(c.c), 0, 4);
    const Vector3 off = c.a + p.normal;
    EXPECT_GT(p.value(off), 0);
  }
  EXPECT_GT(Plane(cases[0].a, cases[0].b, cases[0].c).value(cases[0].above), 0);
  EXPECT_LT(Plane(cases[0].a, cases[0].c, cases[0].b).value(cases[0].above), 0);
  BoundingSphere s;
  s.set({1, 2, 3}, 3 * kOne);
  // The radius is stored squared in Q14: 3.0 squared is 9.0, that is 9 * kOne.
  EXPECT_EQ(s.radiusSquared, 9 * kOne);
  EXPECT_EQ(s.centre, Vector3(1, 2, 3));
}

// pointInTriangleXZ uses only x and z. Edges and corners count as inside, and one unit past edge
// b-c is outside. Each case is also run with the winding reversed, and the extreme coordinates
// must still answer false.
TEST(Geometry, PointInTriangleOnTheGround) {
  const Vector3 a(0, 0, 0), b(10 * kOne, 5 * kOne, 0), c(0, -3 * kOne, 10 * kOne);
  const struct {
    Vector3 p;
    bool inside;
  } cases[] = {
      {{2 * kOne, 99 * kOne, 2 * kOne}, true},  // height does not count
      {{5 * kOne, 0, 5 * kOne}, true},          // on the edge b-c
      {{0, 0, 0}, true},                        // a corner
      {{5 * kOne, 0, 5 * kOne + 1}, false},
      {{-1, 0, 3 * kOne}, false},
      {{12 * kOne, 0, -kOne}, false},
      {{INT32_MAX, 0, INT32_MIN}, false},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(pointInTriangleXZ(t.p, a, b, c), t.inside) << t.p.x << " " << t.p.z;
    EXPECT_EQ(pointInTriangleXZ(t.p, a, c, b), t.inside) << "clockwise " << t.p.x;
  }
  EXPECT_FALSE(pointInTriangleXZ({kOne, 0, 0}, a, b, {20 * kOne, 0, 0}));  // no area
}

}  // namespace

namespace {

// The back-buffer callback takes no arguments, so the test's pixel vector is reached through this
// global, which is set before the services are installed and cleared at the end.
std::vector<uint16_t>* g_boardWindow = nullptr;
void* boardWindow() { return g_boardWindow->data(); }

// A billboard in front of a turned camera shows as a centred square, the
// same on every frame.
TEST_F(Scene, BillboardFacesTheCameraFrameAfterFrame) {
  constexpr int kW = 56, kH = 104;
  std::vector<uint16_t> window(kW * kH, 0);
  g_boardWindow = &window;
  GL3DServices services;
  services.backBufferData = boardWindow;
  setGL3DServices(&services);
  // A 16-bit target matches the uint16_t pixels of the window vector the renderer writes into.
  MutableImage target(kW, kH, 16);
  ASSERT_TRUE(renderer.init(&target));
  camera.setPositionAndAngles({2 * kOne, kOne, 3 * kOne}, {-20 * kOne, 35 * kOne, 0});
  glLoadIdentity();  // a projection of square pixels instead of the camera's
  // A half width of 0.5 at the near plane 1.0, with the height scaled by kH / kW, so each pixel
  // covers the same angle across and down.
  glFrustumx(-kOne / 2, kOne / 2, -kOne * kH / kW / 2, kOne * kH / kW / 2, kOne, 100 * kOne);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  camera.applyView();
  const Vector3 ahead = directionFromAngles(camera.angles);
  // The view looks opposite directionFromAngles, so subtracting 5 units of that direction puts the
  // board straight ahead of the camera.
  const Vector3 at = camera.position - ahead * (5 * kOne);
  GL3DBillboard board(kOne);
  glColor4x(kOne, kOne, kOne, kOne);  // untextured: the current colour
  std::vector<uint16_t> first;
  for (int frame = 0; frame < 3; ++frame) {
    glClearColorx(0, 0, 0, kOne);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    board.draw(&renderer, at, kOne);
    glFlush();
    renderer.swapBuffers();
    // Frame 0 is kept, and frames 1 and 2 must match it pixel for pixel.
    if (frame == 0) first = window;
    EXPECT_EQ(window, first) << frame;
  }
  // Bounding box of every non-zero pixel; black stays zero after the clear.
  int left = kW, right = -1, top = kH, bottom = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (window[y * kW + x])
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  // Half size 1.0 at distance 5 with a half width of 0.5 at 1.0: 0.4 of the width.
  EXPECT_NEAR(right - left + 1, 0.4 * kW, 2);
  // Square pixels make the height also 0.4 of the width, about 22 of the 104 rows.
  EXPECT_NEAR(bottom - top + 1, 0.4 * kW, 2);
  // left + right close to kW - 1 means the square is centred across, and likewise top + bottom
  // down.
  EXPECT_NEAR(left + right, kW - 1, 2);
  EXPECT_NEAR(top + bottom, kH - 1, 2);
  setGL3DServices(nullptr);
  g_boardWindow = nullptr;
}

}  // namespace
