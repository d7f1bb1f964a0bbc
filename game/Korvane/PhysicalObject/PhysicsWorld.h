// The physics world of a match: the objects by type and by slot, the ball
// list, the markers, the shot, and the flags the motion and looks read.
// Owns every object it holds; the game side only reaches the objects' looks.
#pragma once

#include <cstdint>

#include "game/Korvane/PhysicalObject/PhysicalObject.h"
#include "game/Korvane/PhysicalObject/PoolHooks.h"
#include "game/Korvane/PhysicalObject/Random.h"
#include "game/Korvane/PhysicalObject/ShotRecord.h"

struct TableLayoutGroup;

// Pending contacts of one physics step, earliest first.
struct CollisionList {
  static constexpr int32_t kSize = 7;
  static constexpr int32_t kNone = 0x7fffffff;

  void reset();
  // Sorted insertion; a full list drops the latest contact and starts the
  // sub-step counter. Returns false when the new contact was dropped.
  // Contacts of the same time unit go in the order of the part of the unit
  // they come at (fraction, 1/16384), equal ones in the order inserted.
  bool insert(int32_t time, PhysicalObject* first, PhysicalObject* second, int32_t fraction = 0);

  int32_t times[kSize] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone};
  int32_t fractions[kSize] = {};
  PhysicalObject* pairs[kSize][2] = {};
  uint32_t groupMask = 0xffffffffu;
  int32_t count = 0;
  int32_t subSteps = -1;
  // Balls whose best contact a full list dropped: searched again next time.
  uint32_t droppedMask = 0;
};

// Everything a world holds. The objects are the world's own: a copy of the
// world has copies of them, and every pointer to one (lists, slots, the
// shot's events, the pending contacts) points to the copy's.
struct PhysicsWorldData {
  static constexpr int32_t kPocketSlots = 100;
  static constexpr int32_t kLineSlots = 24;
  static constexpr int32_t kFirstRunSlots = 18;  // lines 18-23 are the second run
  static constexpr int32_t kJawSlots = 12;
  static constexpr int32_t kBallSlots = 16;

  CollisionList collisions;
  PhysicalObject* currentPair[2] = {};
  uint32_t zoneMaskValue = 0xffffff;
  uint8_t zoneMaskOn = 1;   // off only to check that the mask changes nothing
  uint8_t quickSearch = 1;  // off only to check that the quick search changes nothing
  int32_t contactCapHits = 0;

  // Lists by type (a new object is pushed at the head).
  PhysicalObject* ballHead = nullptr;
  PhysicalObject* shadowHead = nullptr;
  PhysicalObject* lineHead = nullptr;
  PhysicalObject* jawHead = nullptr;
  PhysicalObject* pocketHead = nullptr;
  PhysicalObject* detectorHead = nullptr;

  // The balls in creation order, chained through next.
  PhysicalObject* ballList = nullptr;
  PhysicalObject* cueBall = nullptr;
  PhysicalObject* ball8 = nullptr;
  PhysicalObject* balls[kBallSlots] = {};
  PhysicalObject* cueStick = nullptr;
  PhysicalObject* handCursor = nullptr;
  PhysicalObject* offTableDetector = nullptr;
  PhysicalObject* landingMarker = nullptr;

  PhysicalObject* pockets[kPocketSlots] = {};
  PhysicalObject* lines[kLineSlots] = {};
  int32_t lineCount = 0;        // first run, slots 0-17
  int32_t secondLineCount = 0;  // second run, slots 18-23
  PhysicalObject* jaws[kJawSlots] = {};
  int32_t jawCount = 0;
  int32_t cushionPointCount = 0;
  Vector2 previousCushionPoint{0, 0};

  uint32_t movingMask = 0;
  uint8_t breakPlayed = 0;
  uint8_t breakFollowUp = 0;  // the byte kept beside the break-played flag
  // The balls stand as racked: no two of the ball list have met since.
  uint8_t rackStanding = 0;
  // The stroke in play was struck at a standing rack: it alone may meet the
  // rack as one event (PhysicsCluster.cpp), on the balls and their shadows.
  uint8_t rackStroke = 0;
  uint8_t interiorCut = 1;
  uint8_t skipping = 0;
  uint8_t handPlaced = 0;
  uint8_t fastPullBack = 0;

  int32_t originX = 0;  // table origin on screen, pixels
  int32_t originY = 0;
  int32_t frameMs = 0;  // the frame's elapsed milliseconds
  ShotRecord shot;

  Random* random = nullptr;
  PoolHooks* hooks = nullptr;
};

class PhysicsWorld : public PhysicsWorldData {
 public:
  // Object kinds of createTableObject besides the ball numbers 0-15.
  static constexpr int32_t kKindPocket = 25;
  static constexpr int32_t kKindCushion = 26;

  PhysicsWorld();
  ~PhysicsWorld();

  // While one lives, what runs on the world stays the world's own (a shot
  // played out on the shadows, a trial search): the hooks hear nothing and
  // the generator is not drawn from. When it ends they are back, and the
  // moving mask, zone mask and current pair the searches leave are as they
  // were before.
  class QuietRun {
   public:
    explicit QuietRun(PhysicsWorld& world);
    ~QuietRun();
    QuietRun(const QuietRun&) = delete;
    QuietRun& operator=(const QuietRun&) = delete;

   private:
    PhysicsWorld& m_world;
    PoolHooks* m_hooks;
    Random* m_random;
    uint32_t m_movingMask;
    uint32_t m_zoneMask;
    PhysicalObject* m_pair[2];
  };
  // An exact copy: the same objects, looks included, in the same lists and
  // slots; the generator and hooks are shared. A trial run on the copy
  // gives the same bits as on the original and leaves the original as it was.
  // Assigning reuses this world's objects for other's in the same places.
  PhysicsWorld(const PhysicsWorld& other);
  PhysicsWorld& operator=(const PhysicsWorld& other);
  // The object of copy in the place object holds in this world (its slot,
  // shadow or marker); null when object is none of this world's.
  PhysicalObject* counterpartIn(const PhysicsWorld& copy, const PhysicalObject* object) const;

  // The off-table detector and the landing marker, kept for the game's life.
  void createMarkers();
  void releaseMarkers();

  // One record of a layout group as a pocket, cushion point or ball.
  void createTableObject(const TableLayoutGroup& group, int32_t record, int32_t kind);
  void deleteCushionAndPockets();
  void createScreenObjects();
  // Deletes every table object (not the markers) and clears the counters.
  void freeTableObjects();

  // Puts the balls at the positions of a layout group; a ball whose record
  // is missing or whose disc misses the play area stays off. No rack stands
  // and no stroke breaks one.
  void placeBalls(const TableLayoutGroup& group);
  // The rack's small random shift: each ball up to 0.78 toward larger x and y.
  void jitterRack();
  // The shift may press the balls of a touching rack into each other (by up
  // to about 0.6): each pair it left overlapping (clear of each other at
  // their places) is set apart along its centres, both balls alike, until
  // none is. The rack then stands.
  void settleRack();
  void setBallRollFrames();
  // Every ball back to its off-table rest, shadows copied from the balls.
  void resetBalls();

  // ---- what the game does with the world between strokes (PhysicsPlay.cpp)
  // Wires the game's generator and hooks in (and out); interior cuts on.
  void connect(Random* generator, PoolHooks* poolHooks);
  void useRandom(Random* generator) { random = generator; }
  void useHooks(PoolHooks* poolHooks) { hooks = poolHooks; }
  // A new rack: the break not played, nor its follow-up; the break played
  // or not.
  void startRack();
  void setBreakPlayed(bool played) { breakPlayed = played ? 1 : 0; }
  void forgetCushionPoint() { previousCushionPoint.set(0, 0); }
  void setOriginX(int32_t x) { originX = x; }
  void setSkipping(bool on) { skipping = on ? 1 : 0; }
  void markHandPlaced() { handPlaced = 1; }
  void setHandLook(ObjectLook* look) { handCursor->animPlayer = look; }
  void setCueStickFrame(int32_t frame);
  void setHandFrame(int32_t frame);
  // The shot of a frame's first stroke: up the table, the cue at rest, the
  // turn flow's per-shot words cleared.
  void prepareFirstShot();
  // The aim's defaults: no events, the cue at rest, the tip centred, no
  // masse, and up the table before the break.
  void resetShot();
  // The balls of `mask` (a bit per ball number) still on the table, sorted
  // by their angle from the cue ball; none chosen.
  void buildTargetList(uint32_t mask);
  // Steps the chosen target by `step` and aims at its ball; false (nothing
  // done) when there is no target or no cue ball.
  bool aimAtNextTarget(int32_t step);
  // Aims from the cue ball at ball n; false when either is missing.
  bool aimAtBall(int32_t n);
  // One frame of the balls (or their shadows): the step, the balls that
  // left the table counted pocketed, the cue ball's rest look once it
  // stops; true when nothing moved.
  bool runBallFrame(int32_t T);
  bool runShadowFrame(int32_t T);
  // Every ball stopped where it is, a pocketed one hidden.
  void stopBalls();
  // The cue ball back in play where it lies: on the table, still, at rest.
  void returnCueBallToPlay();
  // The cue ball at rest where it stands.
  void restCueBall();
  // A ball out of play: hidden and counted pocketed; and back in play where
  // it lies: shown, on the table, still.
  void putAside(PhysicalObject& ball);
  void bringBack(PhysicalObject& ball);
  // Copies every ball into its shadow; the shadow list follows the ball list.
  void copyBallsToShadows();
  void relinkShadows();

  // ---- physics step and contacts (PhysicsStep.cpp)
  static constexpr int32_t kNoContact = CollisionList::kNone;
  // Contacts one physicsStep resolves at most before it integrates the rest:
  // a guard only. The pairs a step sets aside bound its contacts: strokes
  // into balls jammed against each other, the rails and the jaw points take
  // at most a few hundred, before the break as after it.
  static constexpr int32_t kMaxContactsPerStep = 65536;
  // Time horizon of a straight-line search in place of an unlimited one.
  static constexpr int32_t kSearchHorizon = 4096;

  void physicsStep(PhysicalObject* list, int32_t T);
  void physicsStepBalls(int32_t T) { physicsStep(ballList, T); }
  int32_t findEarliestContact(PhysicalObject* list, int32_t T, bool prepare, bool testCushions, bool collect);
  int32_t previewStep(PhysicalObject* list, int32_t T, bool testCushions);
  // The time a preview's step runs (the aim's and the guide's).
  static constexpr int32_t kPreviewSlice = 10;
  bool isBallPlacementBlocked(const PhysicalObject& ball) const;
  // The others whose contact with ball the step passes over now (slow: the
  // balls passed over only while the two close slower than the cloth lets a
  // ball move): bit n for ball n, kAsideLine + slot for a cushion line,
  // kAsideJaw + slot for a jaw point.
  static constexpr int32_t kAsideLine = kBallSlots, kAsideJaw = kAsideLine + kLineSlots;
  uint64_t setAsideFor(const PhysicalObject& ball, bool slow = false) const {
    const uint32_t row = static_cast<uint32_t>(ball.identity);
    if (row >= kBallSlots || !(m_asideBalls >> row & 1u)) return 0;
    return slow ? m_aside[kSlow][row] : m_aside[kUnchanged][row] | m_aside[kSpent][row];
  }
  // Whether the step passes over the contact of balls a and b now.
  bool passesOver(const PhysicalObject& a, const PhysicalObject& b) const;
  // Resolves a contact by the second object's type.
  void respond(PhysicalObject* list, PhysicalObject& first, PhysicalObject& second);
  // A contact as the step resolves it: the game's handler, then the
  // response, or in a stroke struck at a standing rack the rack's one event.
  // The identity bits of the balls a rack event changed besides the pair;
  // elapsed gets the time units the event took (0 for any other contact).
  // The first contact of two balls of the ball list breaks the rack.
  uint32_t resolveContact(PhysicalObject* list, PhysicalObject& first, PhysicalObject& second,
                          int32_t* elapsed = nullptr);
  // The stroke into the rack (PhysicsCluster.cpp): in a stroke struck at a
  // standing rack, one of a and b rolling into the other at rest and every
  // other ball at rest, every ball in play is played out at once as balls
  // pressing each other while they move, until none presses. The handler
  // hears the pair, then every other pair that pressed; changed gets the
  // identity bits of the balls whose place or motion changed, elapsed the
  // time units it took. False, with nothing done, for any other contact.
  bool clusterContact(PhysicalObject* list, PhysicalObject& a, PhysicalObject& b, uint32_t& changed, int32_t& elapsed);

  // Contact times within T in whole time units, or kNoContact; fraction gets
  // the part of a unit beyond the time (1/16384), which orders contacts of
  // the same unit.
  static int32_t ballBallTime(int32_t T, const PhysicalObject& a, const PhysicalObject& b, int32_t* fraction = nullptr);
  static int32_t ballPocketTime(int32_t T, const PhysicalObject& ball, const PhysicalObject& pocket,
                                int32_t* fraction = nullptr);
  static int32_t ballPointTime(int32_t T, const PhysicalObject& ball, const Vector2& point,
                               int32_t* fraction = nullptr);
  static int32_t ballLineTime(int32_t T, const PhysicalObject& ball, const Vector2& pointA, const Vector2& pointB,
                              const Vector2& normal, int32_t* fraction = nullptr);
  // Responses.
  void ballBallResponse(PhysicalObject* list, PhysicalObject& a, PhysicalObject& b) const;
  // A ball a contact left at rest and overlapping a resting ball is set
  // apart to touching, by its place alone.
  static void separate(PhysicalObject* list, PhysicalObject& ball);
  // Sets ball apart from other (a hair beyond touching, along their centres)
  // when the square of their distance is below within and the new place is
  // clear of every other ball of list; whether it moved.
  static bool setApart(PhysicalObject* list, PhysicalObject& ball, const PhysicalObject& other, int64_t within);
  // Two balls whose centres' distance squared is below within moved apart
  // along them to apart, each by half; whether they moved.
  static bool setPairApart(PhysicalObject& a, PhysicalObject& b, int64_t within, Q14 apart);
  // A jumped ball coming down on the cloth inside another ball: it is put
  // back along its flight to where it first touches one, and the two meet.
  void landOnBalls(PhysicalObject& ball);
  // The list a ball is on: the shadows or the balls.
  PhysicalObject* listOf(const PhysicalObject& ball) const;
  static void lineResponse(PhysicalObject& ball, const PhysicalObject& line);
  static void jawResponse(PhysicalObject& ball, const PhysicalObject& jaw);
  // The lines (bits 0-11) and jaws (bits 12-23) worth testing for a ball.
  uint32_t zoneMask(const Vector2& position, const Vector2& direction) const;
  static Q14 frictionRoot(Q14 v, Q14 d);

  // ---- the strike (PhysicsStrike.cpp)
  // Sets the ball's motion from the shot; maxPower in percent; cushionFirst:
  // the struck aim's first contact is a cushion line or jaw point. The
  // stroke breaks the rack when one stands.
  void strikeCueBall(PhysicalObject& ball, bool preview, int32_t maxPower, bool cushionFirst);
  // Whether the cue ball struck along the aim first meets a cushion line or
  // jaw point; plays a preview on the shadows, which are copied back after.
  bool isFirstContactCushion();
  void setShadowFullSpeed();
  // Whether a preview strike along the aim reaches ball n first.
  bool aimReachesBall(int32_t n);

  // The pocket's capture circle: a ball whose centre comes within it drops.
  static constexpr Q14 kCaptureRadius = measures::kCaptureRadius;
  static constexpr int64_t kCaptureSquared = measures::kCaptureSquared;
  // Where a ball's centre may lie inside the cushions: the ball in hand's
  // limits and the opponent's search area.
  static constexpr Q14 kInsideLeft = measures::kInsideLeft;
  static constexpr Q14 kInsideRight = measures::kInsideRight;
  static constexpr Q14 kInsideTop = measures::kInsideTop;
  static constexpr Q14 kInsideBottom = measures::kInsideBottom;
  // Whether a ball centred at p is on the table: its disc reaches into
  // x -1..170, y -2..-300. A ball that leaves it is off the table; a layout
  // ball placed outside it stays off.
  static bool isOnTable(const Vector2& p);
  // The T = 0 ball-pocket test: centre within 8.0 of the pocket's centre.
  static bool isInPocket(const PhysicalObject& ball, const PhysicalObject& pocket);
  // Pocket capture: the ball glides into the pocket from now on.
  static void capturePocket(PhysicalObject& ball, PhysicalObject& pocket);

  // A draw 0 .. max - 1 from the game's generator (0 without one).
  int32_t draw(int32_t max) { return random ? random->nextInt(0, max) : 0; }
  PoolHooks& hook() { return hooks ? *hooks : m_noHooks; }

 private:
  void removeBall(int32_t number);
  // The earliest-contact search object by object, as each is met.
  int32_t fullEarliestContact(PhysicalObject* list, int32_t T, bool prepare, bool testCushions, bool collect);
  // The same search over the list gathered once (every step, swept box and
  // standing), the pairs to test picked by bit masks. False, with nothing
  // done, for a list it does not take: over 32 objects, or one in the air.
  bool quickEarliestContact(PhysicalObject* list, int32_t T, bool prepare, bool testCushions, bool collect,
                            int32_t& result);
  // Every place that owns an object: balls, pockets, lines, jaws, the cue
  // stick, the hand cursor and the two markers, in that order.
  static constexpr int32_t kObjectSlots = kBallSlots + kPocketSlots + kLineSlots + kJawSlots + 4;
  template <typename F>
  void forEachSlot(F&& f);
  // Replaces every object pointer just copied from another world by a
  // pointer to its own copy of that object. reuse (null, or one object or
  // null per place, in forEachSlot's order) holds this world's former
  // objects: each becomes the copy of the object now in its place, or is
  // deleted when that place is empty.
  void cloneObjects(PhysicalObject* const* reuse);
  PoolHooks m_noHooks;
  // The pairs the step passes over (sets aside), so that however the balls
  // are jammed it meets a bounded number of contacts. An instant is a run of
  // contacts with no time between them.
  // - kUnchanged: a meeting that changed neither object (a ball and a ball,
  //   cushion line or jaw point) but for rounding, or two balls that only
  //   graze: until a contact changes one of its balls or time moves on.
  // - kSlow: two balls met kRepeats times in the step with no time before the
  //   meeting, one of them at rest and left so (what it was handed the cloth
  //   takes): for the rest of the step while they close slower than the cloth
  //   lets a ball move. They may come to overlap by a little: the step's end
  //   sets such balls apart.
  // - kSpent: a pair met kMostRepeats times so in the step: for the rest of
  //   the instant, and again after each later meeting.
  // So an instant meets a pair at most kMostRepeats times, and a step has at
  // most one instant a unit of time. Rows by ball identity, bits as in
  // setAsideFor.
  enum Aside { kUnchanged, kSlow, kSpent, kAsideKinds };
  static constexpr int32_t kRepeats = 8;
  static constexpr int32_t kMostRepeats = 64;
  static constexpr int32_t kMeetings = 256;
  struct Meeting {
    uint8_t ball, other, count;
  };
  // Clears what is set aside for the instant, and with newStep the rest.
  void newInstant(bool newStep);
  // The counted meetings of ball and other in the step, this one too; -1
  // when other is none the step sets aside.
  int32_t meet(const PhysicalObject& ball, const PhysicalObject& other);
  int32_t asideIndex(const PhysicalObject& other) const;
  void setAside(const PhysicalObject& ball, const PhysicalObject& other, Aside kind);
  // Pairs set aside until a change, of the balls of changed, taken back.
  void release(uint32_t changed);
  // Every two balls of list on the cloth overlapping by more than a step set
  // apart, both alike, until none is.
  void setOverlapsApart(PhysicalObject* list);
  static constexpr int32_t kApartPasses = 64;
  uint64_t m_aside[kAsideKinds][kBallSlots] = {};
  uint32_t m_asideBalls = 0;   // balls with a row set
  bool m_slowClosing = false;  // a pair was passed over for a slow or spent closing in the step
  Meeting m_meetings[kMeetings];
  int32_t m_meetingCount = 0;
};

// The earliest contact of one moving object of a list whose other objects
// all rest, as findEarliestContact(list, T, false, true, false) finds it
// (time, current pair, moving mask and zone mask alike). The resting objects
// are gathered at the first search and kept: each search tests only the
// mover's pairs and cushions. Between searches the objects must stay as
// they were gathered, but for the mover; forget() gathers them again.
class MoverSearch {
 public:
  explicit MoverSearch(PhysicsWorld& world) : w(world) {}
  // The search over list with mover moving; another list than the one
  // gathered is gathered first.
  int32_t earliest(PhysicalObject* list, PhysicalObject& mover, int32_t T);
  void forget() { m_gathered = false; }

  // The pockets (in list order), cushion lines and jaw points (by slot)
  // with the boxes the search tests them by; rows x0, x1, y0, y1.
  struct Cushions {
    static constexpr int32_t kPockets = 8;
    int32_t pocketCount = 0;  // -1: more pockets than kPockets
    PhysicalObject* pockets[kPockets];
    Q14 pocketBox[4][kPockets];
    uint32_t lineSlots = 0;  // slots holding a line
    PhysicalObject* lines[PhysicsWorld::kLineSlots];
    Q14 lineBox[4][PhysicsWorld::kLineSlots];
    uint32_t jawSlots = 0;
    PhysicalObject* jaws[PhysicsWorld::kJawSlots];
    Q14 jawBox[4][PhysicsWorld::kJawSlots];  // the point itself
  };

 private:
  static constexpr int32_t kMax = 32;
  void gather(PhysicalObject* list, const PhysicalObject& mover);
  // Object i as it is now; false (and no longer still) when it moves.
  bool gatherOne(int32_t i);
  PhysicsWorld& w;
  PhysicalObject* m_list = nullptr;
  bool m_gathered = false;
  bool m_still = false;  // at most kMax objects, none moving or in the air
  int32_t m_count = 0;
  uint32_t m_live = 0;      // by list place: neither out of play nor in the air
  uint32_t m_dropping = 0;  // out of play and still shown
  uint32_t m_unknown = 0;   // the mover of the gathering search, not gathered yet
  // Set as gathered: places past m_count are never read.
  PhysicalObject* m_objects[kMax];
  Q14 m_box[4][kMax];  // swept boxes widened by the radius; empty off the table
  Cushions m_cushions;
};
