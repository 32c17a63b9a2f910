// What the clips look like, checked on the skeleton's joint positions rather than pixels:
// a kick swings the kicking leg forward, a side dive lays the body out sideways, the
// line-up stands upright, and every pose keeps the figure on the ground.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Joint positions of one pose, looked up by Bone through BoneIndex. The array stays a plain member
// so that ComputeBonePositions can fill it directly and loops can walk it by number.
struct Joints {
  Vec3 p[kBoneCount];
  const Vec3& operator[](Bone b) const { return p[BoneIndex(b)]; }
};

// Gives the joint at which each bone starts, not its far end: Shin is the knee, Foot the ankle,
// Hand the wrist. Checks that care about toes or the top of the head need TipOf instead.
Joints JointsOf(const Pose& pose) {
  Joints j;
  Skeleton::Humanoid().ComputeBonePositions(pose, j.p);
  return j;
}

// Far end of a bone. The tip offset is local to the bone, so it goes through that bone's matrix
// with w = 1, which makes the translation count as well as the rotation. Every call rebuilds the
// matrices of the whole skeleton.
Vec3 TipOf(const Pose& pose, Bone b) {
  Mat4 m[kBoneCount];
  Skeleton::Humanoid().ComputeBoneMatrices(pose, m);
  return Vec3(m[BoneIndex(b)] * Vec4(Skeleton::Humanoid().tipOffset(BoneIndex(b)), 1.f));
}

// Fires a trigger on a live Animator and samples the pose `seconds` later.
Pose PoseAfter(const char* trigger, float seconds) {
  // The clock is shared by all tests in the process, so it goes back to its start before a scene
  // is built; otherwise time left by an earlier test would carry over.
  Time::Reset();
  // Null until the scene's callback has run, and usable only while the scene lives. The pose is
  // returned by value, so it outlasts both.
  Animator* animator = nullptr;
  Scene scene([&](Scene& s) { animator = s.CreateObject("model")->AddComponent<Animator>(); });
  scene.Build();
  animator->SetTrigger(trigger);
  const float frame = 1.f / 100.f;
  scene.Tick(frame);
  float t = frame;
  // The first tick is already counted in t, so even a zero time advances one frame. Summing 0.01
  // drifts slightly, and the margin stops that drift from adding a frame: 0.25 ends after 25 ticks
  // even if t is a hair short. Times between frames round up, so 1.321 takes 133 ticks.
  while (t < seconds - 1e-4f) {
    scene.Tick(frame);
    t += frame;
  }
  Pose pose;
  animator->SamplePose(pose);
  return pose;
}

TEST(Skeleton, RestPoseStandsOnTheGroundFacingForward) {
  // A default-constructed Pose is the rest pose; the expectations below depend on that.
  Pose rest;
  Joints j = JointsOf(rest);
  EXPECT_NEAR(TipOf(rest, Bone::FootL).y, 0.f, 0.01f);
  EXPECT_GT(TipOf(rest, Bone::FootL).z, 0.1f) << "toes point forward (+z)";
  EXPECT_NEAR(TipOf(rest, Bone::Head).y, 1.79f, 0.02f);
  EXPECT_LT(j[Bone::HandL].x, 0.f) << "left is -x";
  EXPECT_GT(j[Bone::HandR].x, 0.f);
  // A root offset moves the whole body.
  rest.rootOffset = {0.5f, 0.f, 0.f};
  // At rest the head is on the centre line, so its x shows the offset alone.
  EXPECT_NEAR(JointsOf(rest)[Bone::Head].x, 0.5f, 1e-5f);
}

TEST(Skeleton, ShippedLayoutLoadsAndDamagedLayoutsAreRefused) {
  std::ifstream in(AnimatorController::AssetPath("skeleton.json"));
  // Stops here if the file cannot be opened, so that a missing asset is not reported as a layout
  // error.
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  Skeleton s = Skeleton::Default();
  std::string error;
  EXPECT_TRUE(s.LoadFromJson(text.str(), error)) << error;

  // Each text is paired with a fragment of the message it must produce. The second to fourth texts
  // also leave out most bones, so matching the fragment proves that the specific fault is named
  // rather than the missing bones. The last one has a valid entry and can fail only because the
  // list is incomplete.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"bones": 3})", "\"bones\" array"},
      {R"({"bones": [{"name": "tail", "offset": [0, 0, 0]}]})", "unknown bone"},
      {R"({"bones": [{"name": "head", "parent": "pelvis", "offset": [0, 0, 0]}]})", "must hang from \"neck\""},
      {R"({"bones": [{"name": "pelvis", "offset": [0, 1]}]})", "three numbers"},
      {R"({"bones": [{"name": "pelvis", "offset": [0, 1, 0]}]})", "is missing"},
  };
  for (const auto& [json, reason] : bad) {
    SCOPED_TRACE(json);
    // A new skeleton for each text, so that one case cannot affect the next.
    Skeleton t = Skeleton::Default();
    std::string why;
    EXPECT_FALSE(t.LoadFromJson(json, why));
    EXPECT_NE(why.find(reason), std::string::npos) << why;
    // Catches a loader that stores offsets while still reading and only then finds the fault.
    EXPECT_EQ(t.restOffset(0), Skeleton::Default().restOffset(0)) << "a refused file changes nothing";
  }
}

// One row of the table below: play a trigger, stop at a moment, run the expectations on that pose.
// The check reports through EXPECT, so a failing row does not keep later rows from running.
struct PoseCase {
  const char* trigger;
  float at;  // seconds after the trigger
  const char* meaning;
  std::function<void(const Pose&)> check;
};

TEST(FootballerPoses, ClipsShowWhatTheyMean) {
  const PoseCase cases[] = {
      {"shoot", 0.25f, "strike: kicking thigh swung forward, foot well ahead, standing foot down",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         // From hip to knee, so this measures how far the thigh points ahead, whatever the lower
         // leg does.
         EXPECT_GT(j[Bone::ShinR].z - j[Bone::ThighR].z, 0.25f);
         EXPECT_GT(j[Bone::FootR].z, 0.4f);
         EXPECT_GT(j[Bone::FootR].y, 0.1f);
         // The ankle sits a little above the sole, so a planted foot may read anywhere from 0 to
         // 0.1.
         EXPECT_NEAR(j[Bone::FootL].y, 0.05f, 0.05f);
       }},
      {"shoot", 0.15f, "wind-up: kicking foot drawn back behind the body",
       [](const Pose& p) { EXPECT_LT(JointsOf(p)[Bone::FootR].z, -0.3f); }},
      {"pass", 0.25f, "pass strike: kicking foot ahead, less lifted than a shot",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_GT(j[Bone::FootR].z, 0.2f);
         EXPECT_LT(j[Bone::FootR].y, 0.35f);
       }},
      {"goalkeeper-jump-right", 0.6f, "right dive: root sideways to the right, body horizontal, low",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_GT(p.rootOffset.x, 0.4f);
         // The trunk as a vector: a large x with a small y means that it lies sideways rather than
         // merely leaning.
         Vec3 body = j[Bone::Head] - j[Bone::Pelvis];
         EXPECT_GT(body.x, 0.5f);
         EXPECT_LT(std::abs(body.y), 0.25f);
         EXPECT_LT(j[Bone::Pelvis].y, 0.45f);
       }},
      {"goalkeeper-jump-left", 0.6f, "left dive: the mirror image",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_LT(p.rootOffset.x, -0.4f);
         EXPECT_LT((j[Bone::Head] - j[Bone::Pelvis]).x, -0.5f);
       }},
      {"goalkeeper-jump-right", 0.35f, "in flight the keeper is off the ground",
       [](const Pose& p) { EXPECT_GT(JointsOf(p)[Bone::Pelvis].y, 0.6f); }},
      {"goalkeeper-jump-up", 0.35f, "jump up: feet off the ground, hands above the head",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         // Taking the lower foot means that both have to clear the height.
         EXPECT_GT(std::min(j[Bone::FootL].y, j[Bone::FootR].y), 0.3f);
         EXPECT_GT(j[Bone::HandL].y, TipOf(p, Bone::Head).y);
       }},
      {"perfilado", 1.0f, "line-up: upright, arms at the sides",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_NEAR(j[Bone::Head].x, j[Bone::Pelvis].x, 0.03f);
         EXPECT_NEAR(j[Bone::Head].z, j[Bone::Pelvis].z, 0.05f);
         EXPECT_GT(TipOf(p, Bone::Head).y, 1.75f);
         EXPECT_LT(j[Bone::HandR].y, 1.0f);
       }},
      {"perfilado2", 1.0f, "line-up: right hand on the chest",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_NEAR(j[Bone::HandR].y, j[Bone::Chest].y, 0.1f);
         EXPECT_LT(std::abs(j[Bone::HandR].x), 0.12f);
         EXPECT_GT(j[Bone::HandR].z, 0.f);
       }},
      {"perfilado3", 1.0f, "line-up: hands behind the back",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_LT(j[Bone::HandL].z, -0.1f);
         EXPECT_LT(j[Bone::HandR].z, -0.1f);
       }},
      {"suffering", 0.4f, "hands on the head",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_LT(glm::length(j[Bone::HandL] - j[Bone::Head]), 0.3f);
         EXPECT_LT(glm::length(j[Bone::HandR] - j[Bone::Head]), 0.3f);
       }},
      {"suffering", 3.0f, "then crouched",
       [](const Pose& p) { EXPECT_LT(JointsOf(p)[Bone::Pelvis].y, 0.5f); }},
      {"celebrate-2", 0.5f, "arms up",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_GT(j[Bone::HandL].y, TipOf(p, Bone::Head).y);
         EXPECT_GT(j[Bone::HandR].y, TipOf(p, Bone::Head).y);
       }},
      {"celebrate-3", 1.5f, "knee slide: on the knees, slid forward",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         // The shin starts at the knee, so a low value here means the knee is on the ground.
         EXPECT_LT(j[Bone::ShinL].y, 0.12f);
         EXPECT_LT(j[Bone::ShinR].y, 0.12f);
         EXPECT_GT(p.rootOffset.z, 0.3f);
       }},
      {"celebrate-4", 0.4f, "airplane: arms straight out to the sides",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_LT(j[Bone::HandL].x, -0.7f);
         EXPECT_GT(j[Bone::HandR].x, 0.7f);
         EXPECT_NEAR(j[Bone::HandL].y, j[Bone::UpperArmL].y, 0.15f);
       }},
      {"celebrate-5", 0.3f, "jumping fist: in the air, right fist above the head",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         // Measured at the toes rather than the ankles, since pointed toes hang lower than the
         // joint.
         EXPECT_GT(std::min(TipOf(p, Bone::FootL).y, TipOf(p, Bone::FootR).y), 0.15f);
         EXPECT_GT(j[Bone::HandR].y, TipOf(p, Bone::Head).y);
       }},
      {"tackle", 0.4f, "slide: low, one leg stretched ahead",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_LT(j[Bone::Pelvis].y, 0.45f);
         // Relative to the pelvis, so that the forward travel of the slide does not count as leg
         // reach.
         EXPECT_GT(TipOf(p, Bone::FootR).z - j[Bone::Pelvis].z, 0.6f);
       }},
      {"tackled", 0.55f, "fall: lying face down",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_LT(TipOf(p, Bone::Head).y, 0.45f);
         // The low head shows that the body is down; this shows that it fell forward and not back.
         EXPECT_GT(j[Bone::Head].z - j[Bone::Pelvis].z, 0.5f);
       }},
      {"goalkeeper-idle", 0.5f, "keeper stance: knees bent, hands forward",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_LT(j[Bone::Pelvis].y, 0.9f);
         EXPECT_GT(j[Bone::HandL].z, 0.15f);
       }},
      {"goalkeeper-defends", 1.0f, "holding the ball at the chest",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_GT(j[Bone::HandL].z, 0.2f);
         EXPECT_NEAR(j[Bone::HandL].y, j[Bone::Chest].y, 0.2f);
         EXPECT_LT(glm::length(j[Bone::HandL] - j[Bone::HandR]), 0.45f);
       }},
      {"lateral-idle", 0.5f, "throw-in: ball held above and behind the head",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_GT(j[Bone::HandL].y, TipOf(p, Bone::Head).y);
         EXPECT_LT(j[Bone::HandL].z, j[Bone::Head].z);
       }},
      {"abaixado-direita", 1.0f, "photo crouch: right knee on the ground",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_LT(j[Bone::ShinR].y, 0.1f);
         EXPECT_GT(j[Bone::ShinL].y, 0.35f);
       }},
      {"abaixado-esquerda", 1.0f, "photo crouch: left knee on the ground",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_LT(j[Bone::ShinL].y, 0.1f);
         EXPECT_GT(j[Bone::ShinR].y, 0.35f);
       }},
      {"abaixado-centro", 1.0f, "photo crouch: squatting",
       [](const Pose& p) { EXPECT_LT(JointsOf(p)[Bone::Pelvis].y, 0.55f); }},
      {"levantar-taca", 1.0f, "trophy held up with both hands",
       [](const Pose& p) {
         Joints j = JointsOf(p);
         EXPECT_GT(j[Bone::HandL].y, TipOf(p, Bone::Head).y);
         EXPECT_GT(j[Bone::HandR].y, TipOf(p, Bone::Head).y);
         EXPECT_LT(glm::length(j[Bone::HandL] - j[Bone::HandR]), 0.5f);
       }},
      {"levantar-taca-0", 2.5f, "captain's lift ends with the trophy overhead",
       [](const Pose& p) { EXPECT_GT(JointsOf(p)[Bone::HandL].y, TipOf(p, Bone::Head).y); }},
  };
  for (const auto& c : cases) {
    // Several rows share a trigger, so the time is part of the label that a failure prints, as in
    // "shoot @0.250000".
    SCOPED_TRACE(std::string(c.trigger) + " @" + std::to_string(c.at) + ": " + c.meaning);
    // Every row gets its own scene and Animator, so rows can be added or reordered freely.
    c.check(PoseAfter(c.trigger, c.at));
  }
}

TEST(FootballerPoses, RunCycleAlternatesLegsAndArms) {
  Pose a = PoseAfter("run", 0.66f * 2 + 0.001f);  // long past the fade, at a left contact
  // Half a cycle of 0.33 s after the first pose. Both times round up by the same amount, to 133
  // and 166 ticks, so the poses stay exactly 33 frames apart.
  Pose b = PoseAfter("run", 0.66f * 2 + 0.33f + 0.001f);
  Joints ja = JointsOf(a), jb = JointsOf(b);
  float legA = ja[Bone::FootL].z - ja[Bone::FootR].z;
  float legB = jb[Bone::FootL].z - jb[Bone::FootR].z;
  EXPECT_GT(std::abs(legA), 0.3f);
  // The product is negative only when the signs differ: leads of 0.5 and -0.5 give -0.25.
  EXPECT_LT(legA * legB, 0.f) << "the leading foot swaps every half cycle";
  float armA = ja[Bone::HandL].z - ja[Bone::HandR].z;
  EXPECT_LT(armA * legA, 0.f) << "each arm swings against its leg";
}

TEST(FootballerPoses, CrossFadesAndExitsDoNotJump) {
  // Largest joint movement between consecutive frames over a kick and its exit, and over
  // a fade interrupted by another trigger.
  Time::Reset();
  Animator* animator = nullptr;
  Scene scene([&](Scene& s) { animator = s.CreateObject("model")->AddComponent<Animator>(); });
  scene.Build();
  const float frame = 1.f / 60.f;
  // Ticks the scene and returns the farthest that any joint moved in one frame. The starting pose
  // is sampled before the first trigger, so a jump on the very first frame counts too. The
  // Animator is not reset between calls: the second measurement carries on from where the first
  // ended.
  auto maxStep = [&](int frames, const std::function<void(int)>& before) {
    Pose p;
    animator->SamplePose(p);
    Joints last = JointsOf(p);
    float worst = 0.f;
    for (int i = 0; i < frames; ++i) {
      before(i);
      scene.Tick(frame);
      animator->SamplePose(p);
      Joints now = JointsOf(p);
      for (int b = 0; b < kBoneCount; ++b) worst = std::max(worst, glm::length(now.p[b] - last.p[b]));
      last = now;
    }
    return worst;
  };
  // A foot at full kick speed covers about 0.25 m a frame; a pop is a metre.
  float kick = maxStep(60, [&](int i) {
    if (i == 0) animator->SetTrigger("pass");
  });
  EXPECT_LT(kick, 0.3f);
  float interrupted = maxStep(30, [&](int i) {
    if (i == 0) animator->SetTrigger("run");
    // Four ticks after "run", about 0.07 s, so the second trigger arrives while the first fade is
    // under way.
    if (i == 4) animator->SetTrigger("goalkeeper-idle");
  });
  EXPECT_LT(interrupted, 0.2f);
}

// A pose frozen by an interrupted fade is worked out only when asked for: asking every
// frame or only at the end shows the same figure, through fades interrupted twice over.
TEST(FootballerPoses, FrozenPosesAreTheSameWhetherAskedEveryFrameOrOnlyAtTheEnd) {
  Time::Reset();
  Animator* eager = nullptr;
  Animator* lazy = nullptr;
  // Both Animators live in one scene and get the same ticks and triggers; the only difference is
  // how often they are sampled.
  Scene scene([&](Scene& s) {
    eager = s.CreateObject("eager")->AddComponent<Animator>();
    lazy = s.CreateObject("lazy")->AddComponent<Animator>();
  });
  scene.Build();
  // Fades cut short again and again, more often than a chain of frozen poses holds.
  const char* script[] = {"run", nullptr, nullptr, "goalkeeper-idle", nullptr, "run", "goalkeeper-idle", "run",
                          "goalkeeper-idle", "run", "goalkeeper-idle", "run", nullptr, "pass"};
  Pose seen;
  // Each entry is one frame, and nullptr is a frame without a trigger. "pass" comes last so that a
  // fade is still running when the poses are compared.
  for (const char* trigger : script) {
    if (trigger) {
      eager->SetTrigger(trigger);
      lazy->SetTrigger(trigger);
    }
    scene.Tick(1.f / 60.f);
    eager->SamplePose(seen);
  }
  Pose late;
  // The first time this Animator is sampled, so every pose still pending from the script has to be
  // resolved here.
  lazy->SamplePose(late);
  // With the fade finished, the frozen poses would no longer show in the result and the comparison
  // would prove little.
  ASSERT_TRUE(eager->IsInTransition());
  // Compares the quaternions component by component, which is stricter than comparing rotations: q
  // and -q turn a bone the same way but would fail here.
  for (int b = 0; b < kBoneCount; ++b)
    EXPECT_LT(glm::length(glm::vec4(late.rotations[b].x - seen.rotations[b].x, late.rotations[b].y - seen.rotations[b].y,
                                    late.rotations[b].z - seen.rotations[b].z, late.rotations[b].w - seen.rotations[b].w)),
              1e-6f)
        << "bone " << b;
}

TEST(FootballerPoses, EveryClipKeepsTheFigureOnTheGround) {
  // No joint or limb end sinks into the pitch at any moment of any clip.
  for (const char* name : {"footballer", "referee"}) {
    const AnimatorController* c = AnimatorController::Get(name);
    ASSERT_NE(c, nullptr) << name;
    const Skeleton& sk = Skeleton::Humanoid();
    for (int ci = 0; ci < c->clipCount(); ++ci) {
      const AnimationClip& clip = c->clip(ci);
      // 51 samples with both ends included: a clip of 2 s is checked every 0.04 s, from 0 to
      // exactly 2.
      for (int s = 0; s <= 50; ++s) {
        Pose p;
        float t = clip.length * s / 50.f;
        // Samples the clip itself, without an Animator, so no fade can hide a bad key.
        clip.Sample(t, p);
        Mat4 m[kBoneCount];
        sk.ComputeBoneMatrices(p, m);
        float lowest = 1e9f;
        // One set of matrices serves all the tips here; calling TipOf would rebuild the set for
        // each bone.
        for (int b = 0; b < kBoneCount; ++b) lowest = std::min(lowest, (m[b] * Vec4(sk.tipOffset(b), 1.f)).y);
        // Allows a dip of up to 0.1 below the ground before a pose counts as sunk.
        EXPECT_GT(lowest, -0.1f) << name << " " << clip.name << " at " << t;
      }
    }
  }
}

}  // namespace
