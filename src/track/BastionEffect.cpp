#include "track/BastionEffect.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"

namespace OrvaneRumblow::Track {

using engine::Vector3;

const std::array<engine::Color, 12>& BastionEffect::ReferenceColors() {
    static const std::array<engine::Color, 12> colors = {
        engine::Color{0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.4f, 0, 0, 1}, {0.5f, 0, 0, 1}, {0.6f, 0, 0, 1},
        {0, 0.1f, 0, 1},              {0, 0.2f, 0, 1}, {0, 0.3f, 0, 1}, {0, 0.4f, 0, 1}, {0, 0.5f, 0, 1}, {0, 0.6f, 0, 1},
    };
    return colors;
}

namespace {

// Cells a little wider than a block: however the distance test rounds, no vertex it takes can lie
// beyond the cells next to the first one's.
constexpr double kCellSlack = 1.0625;
// Below this a block's squared diameter is a denormal float and rounds too coarsely for the slack.
constexpr double kSmallestCell = 1e-18;
// Cell coordinates are clamped so that three of them, neighbours included, pack into one key.
// Clamping keeps neighbours neighbours: very far vertices only crowd into shared cells.
constexpr std::int64_t kCellBias = std::int64_t{1} << 20;
constexpr double kCellLimit = static_cast<double>(kCellBias - 2);

// A colour on a laid road piece marks up to about 400 vertices, eight or so to a block. Up to
// this many, one pass per block over the vertices left costs no more than the grid (measured
// over a whole race); the grid is there for the long pieces and dense meshes.
constexpr std::size_t kMostVerticesToScan = 256;

struct Cell {
    std::int64_t x, y, z;
};

std::int64_t CellCoordinate(float x, double cellSize) {
    return static_cast<std::int64_t>(std::clamp(std::floor(static_cast<double>(x) / cellSize), -kCellLimit, kCellLimit));
}

Cell CellOf(const Vector3& v, double cellSize) {
    return {CellCoordinate(v.x, cellSize), CellCoordinate(v.y, cellSize), CellCoordinate(v.z, cellSize)};
}

std::uint64_t CellKey(std::int64_t x, std::int64_t y, std::int64_t z) {
    return (static_cast<std::uint64_t>(x + kCellBias) << 42) | (static_cast<std::uint64_t>(y + kCellBias) << 21) |
           static_cast<std::uint64_t>(z + kCellBias);
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The grouping of a few vertices: the lowest vertex left and every vertex left nearer to it than
/// the diameter form a block, listed from the highest vertex down.
void GroupByScan(const std::vector<Vector3>& vertices, const std::vector<int>& members, float maxDistanceSquared,
                 std::vector<std::vector<int>>& blocks) {
    struct Left {  // a vertex not in a block yet, its position beside it for a tight loop
        Vector3 position;
        int index;
    };
    std::vector<Left> remaining;
    remaining.reserve(members.size());
    for (const int index : members) remaining.push_back({vertices[static_cast<std::size_t>(index)], index});
    std::vector<int> block;  // gathered here, then copied once at its size
    while (!remaining.empty()) {
        const Vector3 first = remaining.front().position;
        block.clear();
        std::size_t kept = 0;
        for (const Left& left : remaining) {
            if (engine::Vec3::SqrMagnitude(left.position - first) < maxDistanceSquared)
                block.push_back(left.index);
            else
                remaining[kept++] = left;
        }
        remaining.resize(kept);
        if (block.empty()) {  // a NaN or infinite vertex is not even near itself: alone
            block.push_back(remaining.front().index);
            remaining.erase(remaining.begin());
        }
        blocks.emplace_back(block.rbegin(), block.rend());
    }
}

/// The same grouping for many vertices. A grid of block-sized cells finds the near ones (only the
/// 27 cells round the first vertex's can hold any): scanning the whole list for every block made
/// laying a long piece quadratic.
void GroupByGrid(const std::vector<Vector3>& vertices, const std::vector<int>& members, float maxBlockDiameter,
                 float maxDistanceSquared, std::vector<std::vector<int>>& blocks) {
    // A negative diameter reaches as far as a positive one: only its square is ever looked at.
    const double cellSize = std::max(std::fabs(static_cast<double>(maxBlockDiameter)) * kCellSlack, kSmallestCell);
    struct Entry {
        std::uint64_t key;
        std::size_t member;
    };
    std::vector<Entry> grid;
    grid.reserve(members.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        const Vector3& v = vertices[static_cast<std::size_t>(members[m])];
        if (!IsFinite(v)) continue;  // near to nothing, never found by the search
        const Cell c = CellOf(v, cellSize);
        grid.push_back({CellKey(c.x, c.y, c.z), m});
    }
    std::sort(grid.begin(), grid.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Each cell's vertices not yet in a block are kept at the front of its stretch of the grid,
    // so that no block looks at a taken vertex again.
    struct CellRange {
        std::uint64_t key;
        std::size_t begin, left;
    };
    std::vector<CellRange> cells;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (cells.empty() || cells.back().key != grid[i].key) cells.push_back({grid[i].key, i, 0});
        ++cells.back().left;
    }
    std::vector<bool> taken(members.size(), false);
    std::vector<int> block;  // gathered here, then copied once at its size
    for (std::size_t m = 0; m < members.size(); ++m) {
        if (taken[m]) continue;
        const Vector3 first = vertices[static_cast<std::size_t>(members[m])];
        block.clear();
        if (!IsFinite(first)) {  // not even near itself: alone
            block.push_back(members[m]);
        } else {
            const Cell c = CellOf(first, cellSize);
            // z is the key's lowest part: the three cells along z lie side by side.
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    const std::uint64_t lowest = CellKey(c.x + dx, c.y + dy, c.z - 1);
                    const std::uint64_t highest = CellKey(c.x + dx, c.y + dy, c.z + 1);
                    auto cell = std::lower_bound(cells.begin(), cells.end(), lowest,
                                                 [](const CellRange& r, std::uint64_t k) { return r.key < k; });
                    for (; cell != cells.end() && cell->key <= highest; ++cell) {
                        for (std::size_t i = cell->begin; i < cell->begin + cell->left;) {
                            const std::size_t member = grid[i].member;
                            const int index = members[member];
                            if (!(engine::Vec3::SqrMagnitude(vertices[static_cast<std::size_t>(index)] - first) < maxDistanceSquared)) {
                                ++i;
                                continue;
                            }
                            taken[member] = true;
                            block.push_back(index);
                            std::swap(grid[i], grid[cell->begin + --cell->left]);
                        }
                    }
                }
            std::sort(block.begin(), block.end(), std::greater<>());
        }
        taken[m] = true;
        blocks.emplace_back(block.begin(), block.end());
    }
}

/// Splits the vertices of one colour (`members`, ascending) into blocks, as the road's blocks have
/// always been made.
void GroupColour(const std::vector<Vector3>& vertices, const std::vector<int>& members, float maxBlockDiameter,
                 std::vector<std::vector<int>>& blocks) {
    const float maxDistanceSquared = maxBlockDiameter * maxBlockDiameter;
    if (!(maxDistanceSquared > 0)) {
        // No vertex is nearer than that even to itself: each one is a block of its own (looking
        // for the first vertex's block would otherwise never end). So for a NaN diameter.
        for (int index : members) blocks.push_back({index});
        return;
    }
    if (members.size() <= kMostVerticesToScan)
        GroupByScan(vertices, members, maxDistanceSquared, blocks);
    else
        GroupByGrid(vertices, members, maxBlockDiameter, maxDistanceSquared, blocks);
}

/// Every marker colour's vertices grouped into blocks, colour by colour in reference order.
void FindBlocks(const std::vector<Vector3>& vertices, const std::vector<engine::Color>& colors,
                const std::array<engine::Color, 12>& referenceColors, float maxBlockDiameter,
                std::vector<std::vector<int>>& blocks) {
    blocks.clear();
    std::vector<int> members;
    // A colour past the last vertex marks nothing.
    const int marked = static_cast<int>(std::min(colors.size(), vertices.size()));
    for (const engine::Color& reference : referenceColors) {
        members.clear();
        for (int i = 0; i < marked; ++i) {
            const engine::Color& c = colors[static_cast<std::size_t>(i)];
            if (BastionEffect::CloseEnough(c.r, reference.r, 0.01f) && BastionEffect::CloseEnough(c.g, reference.g, 0.01f))
                members.push_back(i);
        }
        GroupColour(vertices, members, maxBlockDiameter, blocks);
    }
}

}  // namespace

void BastionEffect::PrepareBlocks() {
    _blocksPrepared = false;
    const auto* renderer = GetComponent<engine::MeshRenderer>();
    const engine::Mesh* mesh = renderer ? renderer->mesh.get() : nullptr;
    if (!mesh || mesh->vertices().empty() || mesh->colors().empty()) return;  // Initialize says why
    FindBlocks(mesh->vertices(), mesh->colors(), _referenceColors, _maxBlockDiameter, _preparedBlocks);
    _preparedMeshId = mesh->id();
    _preparedMeshVersion = mesh->version();
    _blocksPrepared = true;
}

void BastionEffect::Initialize() {
    _renderer = GetComponent<engine::MeshRenderer>();
    const engine::Mesh* mesh = _renderer ? _renderer->mesh.get() : nullptr;
    if (!mesh || mesh->vertices().empty()) {
        engine::Log::Error("Mesh.vertices is 0, disabling bastion effect {}", name());
        SetEnabled(false);
        return;
    }
    if (mesh->colors().empty()) {
        engine::Log::Error("Mesh.colors is 0, disabling bastion effect {}", name());
        SetEnabled(false);
        return;
    }
    _vertices = mesh->vertices();
    _colors = mesh->colors();
    _originalVertices = _vertices;
    _vertPositionsAtAnimStart.resize(_vertices.size());
    for (std::size_t i = 0; i < _vertices.size(); ++i)
        _vertPositionsAtAnimStart[i] = _originalVertices[i] + settings._blockOffsetAtStart;

    if (_blocksPrepared && mesh->id() == _preparedMeshId && mesh->version() == _preparedMeshVersion) {
        _blocks = std::move(_preparedBlocks);
    } else {
        FindBlocks(_originalVertices, _colors, _referenceColors, _maxBlockDiameter, _blocks);
    }
    _preparedBlocks.clear();
    _blocksPrepared = false;

    _blockAvgPositions.assign(_blocks.size(), Vector3(0));
    _blockRestBoxes.assign(_blocks.size(), Box{});
    _blockStartBoxes.assign(_blocks.size(), Box{});
    std::vector<bool> inBlock(_vertices.size(), false);
    for (std::size_t b = 0; b < _blocks.size(); ++b) {
        Vector3 sum(0);
        Box rest{_originalVertices[static_cast<std::size_t>(_blocks[b].front())], _originalVertices[static_cast<std::size_t>(_blocks[b].front())]};
        for (int index : _blocks[b]) {
            const Vector3& v = _originalVertices[static_cast<std::size_t>(index)];
            sum += v;
            rest = {glm::min(rest.lo, v), glm::max(rest.hi, v)};
            inBlock[static_cast<std::size_t>(index)] = true;
        }
        _blockAvgPositions[b] = sum / static_cast<float>(_blocks[b].size());
        _blockRestBoxes[b] = rest;
        _blockStartBoxes[b] = {rest.lo + settings._blockOffsetAtStart,
                               rest.hi + settings._blockOffsetAtStart};
    }
    _blocStatuses.assign(_blocks.size(), AnimationState::Waiting);
    _blockAnimationStartTimes.assign(_blocks.size(), 0.0f);
    _blockAnimationSpeeds.assign(_blocks.size(), 0.0f);
    _animatingList.clear();
    _waitingCount = _blocks.size();
    QueueAllWaiting();
    _carPath = 0;
    _hasCarPos = false;
    _blockWorldCenters.clear();
    _changedBlocks.clear();
    _writtenMeshVersion = 0;
    const Vector3 hidden = kHidden;
    _hasLooseVertices = false;
    for (std::size_t i = 0; i < _vertices.size(); ++i) {
        _vertices[i] += hidden;
        if (inBlock[i]) continue;
        _looseBox = _hasLooseVertices ? Box{glm::min(_looseBox.lo, _vertices[i]), glm::max(_looseBox.hi, _vertices[i])}
                                      : Box{_vertices[i], _vertices[i]};
        _hasLooseVertices = true;
    }
    _blockBoxes.resize(_blocks.size());
    for (std::size_t b = 0; b < _blocks.size(); ++b)
        _blockBoxes[b] = {_blockRestBoxes[b].lo + hidden, _blockRestBoxes[b].hi + hidden};
    _blockShifts.assign(_blocks.size(), hidden);
    _blockFromStart.assign(_blocks.size(), false);
    _verticesStale = false;
    _dirty = true;
    // Every per-step list holds at most one entry per block: sized now, a step allocates nothing.
    _animatingList.reserve(_blocks.size());
    _mergedAnimating.reserve(_blocks.size());
    _dueBlocks.reserve(_blocks.size());
    _requeued.reserve(_blocks.size());
    _waitingQueue.reserve(_blocks.size());
    _changedBlocks.reserve(_blocks.size());
    _initialized = true;
}

void BastionEffect::SetBlockVertices(std::size_t block, bool fromStart, const Vector3& shift) {
    const std::vector<Vector3>& from = fromStart ? _vertPositionsAtAnimStart : _originalVertices;
    _blockShifts[block] = shift;
    _blockFromStart[block] = fromStart;
    // Adding the same offset to every vertex keeps the smallest the smallest, so the moved rest
    // (or start) box is exactly the box of the moved vertices.
    const Box& box = fromStart ? _blockStartBoxes[block] : _blockRestBoxes[block];
    _blockBoxes[block] = {box.lo + shift, box.hi + shift};
    _dirty = true;
    if (!engine::Drawing::enabled()) {  // nobody sees the road: the vertices wait
        _verticesStale = true;
        return;
    }
    for (int index : _blocks[block])
        _vertices[static_cast<std::size_t>(index)] = from[static_cast<std::size_t>(index)] + shift;
    _changedBlocks.push_back(block);
}

Vector3 BastionEffect::SlideDone(float u) const {
    // A curve that overshoots would carry the block past its place, down through the sand ridge
    // that lies a few centimetres under the road: the tile would vanish for the overshoot and the
    // sand show through the asphalt in its shape. The block stops at its place instead.
    return settings._blockOffsetAtStart * std::min(settings._blockAnimationCurve.Evaluate(u), 1.0f);
}

void BastionEffect::WriteMesh() {
    engine::MeshRenderer* renderer = _renderer.Get();
    if (!_dirty || !engine::Drawing::enabled() || !renderer || !renderer->mesh ||
        renderer->mesh->vertexCount() != static_cast<int>(_vertices.size()))
        return;
    if (_verticesStale) {
        // Each block from its state: blocks sliding in were placed by this step already; one that
        // settled while nothing was drawn sits where its slide ends, a flattened one at rest.
        const Vector3 settled = -SlideDone(1.0f);
        for (std::size_t b = 0; b < _blocks.size(); ++b) {
            switch (_blocStatuses[b]) {
                case AnimationState::Waiting: SetBlockVertices(b, false, kHidden); break;
                case AnimationState::Animating:  // as this step left it (one set off just now still waits above)
                    SetBlockVertices(b, _blockFromStart[b], _blockShifts[b]);
                    break;
                case AnimationState::Finished:
                    if (_blockFromStart[b])
                        SetBlockVertices(b, true, settled);
                    else
                        SetBlockVertices(b, false, Vector3(0));
                    break;
            }
        }
        _verticesStale = false;
        _writtenMeshVersion = 0;  // the whole piece goes out
    }
    engine::Mesh& mesh = *renderer->mesh;
    // Only a mesh nobody else has touched since the last write can take just the changed blocks.
    const bool inSync = mesh.id() == _writtenMeshId && mesh.version() == _writtenMeshVersion;
    std::vector<Vector3>& out = mesh.EditVertices();
    if (!inSync) {
        out = _vertices;
    } else {
        for (std::size_t b : _changedBlocks)
            for (int index : _blocks[b]) out[static_cast<std::size_t>(index)] = _vertices[static_cast<std::size_t>(index)];
    }
    Box all = _hasLooseVertices ? _looseBox : _blockBoxes.front();
    for (const Box& box : _blockBoxes) all = {glm::min(all.lo, box.lo), glm::max(all.hi, box.hi)};
    mesh.SetBounds(all.lo, all.hi);
    _writtenMeshId = mesh.id();
    _writtenMeshVersion = mesh.version();
    _changedBlocks.clear();
    _dirty = false;
}

Vector3 BastionEffect::blockWorldCenter(int block) const {
    return transform().TransformPoint(_blockAvgPositions[static_cast<std::size_t>(block)]);
}

void BastionEffect::FlattenNearPoint(const Vector3& referencePoint, float flattenRadiusSquared) {
    // Their places in the waiting queue go stale and are dropped when they come up.
    for (std::size_t b = 0; b < _blocks.size(); ++b) {
        if (_blocStatuses[b] != AnimationState::Waiting ||
            engine::Vec3::SqrMagnitude(blockWorldCenter(static_cast<int>(b)) - referencePoint) > flattenRadiusSquared)
            continue;
        SetBlockVertices(b, false, Vector3(0));
        _blocStatuses[b] = AnimationState::Finished;
        --_waitingCount;
    }
}

void BastionEffect::QueueAllWaiting() {
    _waitingQueue.clear();
    for (std::size_t b = 0; b < _blocks.size(); ++b)
        if (_blocStatuses[b] == AnimationState::Waiting) _waitingQueue.push_back({-kNever, b});
    std::make_heap(_waitingQueue.begin(), _waitingQueue.end(), std::greater<>());
}

void BastionEffect::Run() {
    if (!_initialized) return;
    // A piece whose every block is in place has nothing left to reveal: most of the road behind
    // the car. Only a write still owed (drawing resumed) is left to do.
    if (_animatingList.empty() && _waitingCount == 0) {
        WriteMesh();
        return;
    }
    IRaceProgress* race = _race.Get();
    if (!race) {
        _race = engine::InterfaceRef<IRaceProgress>::Find();
        race = _race.Get();
    }
    const engine::Transform* car = race ? race->FirstHumanVehicle() : nullptr;
    if (!car) return;
    const float t = engine::Time::timeSinceLevelLoad();
    const Vector3 carPos = car->position();
    // However the car got from its last position to this one, it is at most this far from it.
    if (_hasCarPos) _carPath += static_cast<double>(engine::Vec3::Magnitude(carPos - _lastCarPos));
    _lastCarPos = carPos;
    _hasCarPos = true;
    const engine::Transform& self = transform();
    const std::uint64_t poseKey = self.chainKey();
    const bool moved = _blockWorldCenters.size() != _blocks.size() || poseKey != _centersPoseKey;
    if (moved || settings._triggerDistanceSquared != _recheckTrigger) QueueAllWaiting();
    _recheckTrigger = settings._triggerDistanceSquared;
    if (moved) {
        _blockWorldCenters.resize(_blocks.size());
        for (std::size_t b = 0; b < _blocks.size(); ++b) _blockWorldCenters[b] = blockWorldCenter(static_cast<int>(b));
        _centersPoseKey = poseKey;
        Vector3 low(0), high(0);
        for (std::size_t b = 0; b < _blockWorldCenters.size(); ++b) {
            low = b == 0 ? _blockWorldCenters[b] : glm::min(low, _blockWorldCenters[b]);
            high = b == 0 ? _blockWorldCenters[b] : glm::max(high, _blockWorldCenters[b]);
        }
        _reachCenter = (low + high) * 0.5f;
        _reachRadius = 0;
        for (const Vector3& c : _blockWorldCenters)
            _reachRadius = std::max(_reachRadius, engine::Vec3::Magnitude(c - _reachCenter));
    }
    // A metre to spare keeps rounding from ever skipping a block that is in reach.
    const float reach = std::sqrt(settings._triggerDistanceSquared) + _reachRadius + 1.0f;
    const bool inReach = engine::Vec3::SqrMagnitude(carPos - _reachCenter) < reach * reach;
    // Blocks sliding in move on; the settled ones leave the list.
    std::size_t kept = 0;
    for (const std::size_t b : _animatingList) {
        const float u = engine::Mathf::Clamp((t - _blockAnimationStartTimes[b]) * _blockAnimationSpeeds[b] * 0.4f, 0.0f, 1.0f);
        if (engine::Drawing::enabled()) {
            SetBlockVertices(b, true, -SlideDone(u));
        } else {  // where it is gets worked out when drawing resumes
            _blockFromStart[b] = true;
            _verticesStale = true;
            _dirty = true;
        }
        if (u >= 1.0f) {
            _blocStatuses[b] = AnimationState::Finished;
        } else {
            _animatingList[kept++] = b;
        }
    }
    _animatingList.resize(kept);
    // Waiting blocks come up in the order the car can first reach them: a block the car was d
    // metres short of cannot be reached before the car has gone d further along its path. Out of
    // reach of the whole piece, none can be set off at all.
    if (inReach) {
        _dueBlocks.clear();
        _requeued.clear();
        while (!_waitingQueue.empty() && _waitingQueue.front().first <= _carPath) {
            std::pop_heap(_waitingQueue.begin(), _waitingQueue.end(), std::greater<>());
            const std::size_t b = _waitingQueue.back().second;
            _waitingQueue.pop_back();
            if (_blocStatuses[b] != AnimationState::Waiting) continue;  // flattened meanwhile
            const float d2 = engine::Vec3::SqrMagnitude(carPos - _blockWorldCenters[b]);
            if (d2 < settings._triggerDistanceSquared) {
                _dueBlocks.push_back(b);
                continue;
            }
            // A few centimetres early covers the rounding of both distances. One that near is
            // due again at once: it goes back after this step's look, not into it again.
            const double shortBy = std::sqrt(static_cast<double>(d2)) -
                                   std::sqrt(static_cast<double>(settings._triggerDistanceSquared));
            _requeued.push_back({_carPath + shortBy - kRecheckSlack, b});
        }
        for (const auto& entry : _requeued) {
            _waitingQueue.push_back(entry);
            std::push_heap(_waitingQueue.begin(), _waitingQueue.end(), std::greater<>());
        }
        // Set off in block order: each draws its speed from the shared random sequence.
        std::sort(_dueBlocks.begin(), _dueBlocks.end());
        for (const std::size_t b : _dueBlocks) {
            _blocStatuses[b] = AnimationState::Animating;
            --_waitingCount;
            _blockAnimationStartTimes[b] = t;
            _blockAnimationSpeeds[b] = engine::Random::Range(1.0f, 3.0f);
        }
        // std::inplace_merge would take a buffer from the heap at every step.
        _mergedAnimating.clear();
        std::merge(_animatingList.begin(), _animatingList.end(), _dueBlocks.begin(), _dueBlocks.end(),
                   std::back_inserter(_mergedAnimating));
        _animatingList.swap(_mergedAnimating);
    }
    // Steps in which no block moved cost no upload.
    WriteMesh();
}

}  // namespace OrvaneRumblow::Track
