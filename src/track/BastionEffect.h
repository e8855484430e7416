#pragma once
// The road reveal: a road piece's mesh is made of blocks marked by vertex colours; every block
// waits out of sight far above the track and slides into place when the player's car comes near.

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/InterfaceRef.h"
#include "platform/math/Types.h"
#include "platform/render/Rendering.h"
#include "records/RaceProgress.h"
#include "track/RoadRevealTuning.h"

namespace OrvaneRumblow::Track {


class BastionEffect : public engine::Behaviour {
public:
    enum class AnimationState { Waiting = 0, Animating = 1, Finished = 2 };

    /// The marker colours, in the order blocks are looked for.
    static const std::array<engine::Color, 12>& ReferenceColors();

    float _maxBlockDiameter = 3.2f;
    /// How far the blocks wait, when they move and how they slide in; the road generator hands
    /// over its own.
    RoadRevealTuning settings;
    std::array<engine::Color, 12> _referenceColors = ReferenceColors();

    /// Finds the blocks and hides them all. A mesh without vertices or colours switches the
    /// effect off (logged) and leaves the mesh as it is.
    void Initialize();
    /// Finds the blocks of the mesh as it is now, the costly part of Initialize, ahead of it:
    /// Initialize then takes them if the mesh has not changed since, and finds them itself if it has.
    void PrepareBlocks();
    /// Settles at once every waiting block whose world centre is within the squared radius.
    void FlattenNearPoint(const engine::Vector3& referencePoint, float flattenRadiusSquared);
    [[nodiscard]] static bool CloseEnough(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

    /// One reveal step (the physics step calls it).
    void Run();

    // --- for checks
    [[nodiscard]] bool initialized() const { return _initialized; }
    [[nodiscard]] int blockCount() const { return static_cast<int>(_blocks.size()); }
    [[nodiscard]] const std::vector<std::vector<int>>& blocks() const { return _blocks; }
    [[nodiscard]] AnimationState blockStatus(int block) const { return _blocStatuses[static_cast<std::size_t>(block)]; }
    [[nodiscard]] engine::Vector3 blockWorldCenter(int block) const;

protected:
    void FixedUpdate() override { Run(); }

private:
    engine::Ref<engine::MeshRenderer> _renderer;
    std::vector<engine::Vector3> _vertices, _originalVertices, _vertPositionsAtAnimStart;
    std::vector<engine::Color> _colors;
    std::vector<std::vector<int>> _blocks;
    std::vector<engine::Vector3> _blockAvgPositions;
    std::vector<AnimationState> _blocStatuses;
    std::vector<float> _blockAnimationStartTimes, _blockAnimationSpeeds;
    bool _initialized = false;
    std::vector<std::vector<int>> _preparedBlocks;
    std::uint64_t _preparedMeshId = 0, _preparedMeshVersion = 0;
    bool _blocksPrepared = false;
    bool _dirty = false;
    engine::InterfaceRef<IRaceProgress> _race;
    // Block centres in the world, worked out again only when the piece's transform has changed:
    // a laid road piece stays put, and walking the transform chain for every block every step
    // cost more than the rest of the race.
    std::vector<engine::Vector3> _blockWorldCenters;
    std::uint64_t _centersPoseKey = 0;
    // The mesh is written block by block and its bounds put together from the blocks' boxes: a
    // whole piece's vertices copied and scanned every step cost more than the rest of the race.
    // Every vertex of a block moves by the same offset, so a block's box is its rest box moved.
    struct Box {
        engine::Vector3 lo, hi;
    };
    /// Places a block at its rest (or, `fromStart`, its start) positions moved by `shift`.
    void SetBlockVertices(std::size_t block, bool fromStart, const engine::Vector3& shift);
    void WriteMesh();
    /// How far along the slide in a block is at progress `u` (0..1), never past its place.
    [[nodiscard]] engine::Vector3 SlideDone(float u) const;
    std::vector<Box> _blockRestBoxes, _blockStartBoxes, _blockBoxes;
    // Where each block's vertices are now: rest or start positions moved by a shift. While no
    // frame is drawn only this is kept, and the vertices are written when drawing resumes.
    static constexpr engine::Vector3 kHidden{0, 9999.0f, 0};  // a waiting block's shift: out of sight
    std::vector<engine::Vector3> _blockShifts;
    std::vector<bool> _blockFromStart;
    bool _verticesStale = false;
    Box _looseBox{};          // vertices in no block: hidden for good
    bool _hasLooseVertices = false;
    std::vector<std::size_t> _changedBlocks;
    std::uint64_t _writtenMeshId = 0, _writtenMeshVersion = 0;  // the mesh as this effect last left it
    // A sphere round all block centres: a car farther than the trigger distance from it can set
    // off no block of the piece, so a step with nothing animating can skip the piece.
    engine::Vector3 _reachCenter{0, 0, 0};
    float _reachRadius = 0;
    // Blocks sliding in, ascending: a step moves these only, not the settled ones that make up
    // most of a piece once the car is on it.
    std::vector<std::size_t> _animatingList;
    std::vector<std::size_t> _mergedAnimating;  // the next step's list, built beside it
    // Waiting blocks by when each is worth looking at again, as a length of the car's path (a
    // min-heap): a block further than the trigger distance stays out of reach until the car has
    // come that much nearer, which it cannot do in less path than that. Flattened blocks stay in
    // it until they come up.
    static constexpr double kNever = 1e300;
    static constexpr double kRecheckSlack = 0.05;
    std::vector<std::pair<double, std::size_t>> _waitingQueue;
    std::vector<std::size_t> _dueBlocks;
    std::vector<std::pair<double, std::size_t>> _requeued;
    std::size_t _waitingCount = 0;
    /// Every waiting block to be looked at on the next step (a new piece, or it or the trigger
    /// distance changed).
    void QueueAllWaiting();
    double _carPath = 0;
    engine::Vector3 _lastCarPos{0, 0, 0};
    bool _hasCarPos = false;
    float _recheckTrigger = -1;
};

}  // namespace OrvaneRumblow::Track
