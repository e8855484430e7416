#include "track/BastionEffect.h"

#include <algorithm>
#include <cmath>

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
    for (std::size_t i = 0; i < _vertices.size(); ++i) _vertPositionsAtAnimStart[i] = _originalVertices[i] + _blockOffsetAtStart;

    _blocks.clear();
    std::vector<int> remaining;
    const float maxDistanceSquared = _maxBlockDiameter * _maxBlockDiameter;
    for (const engine::Color& reference : _referenceColors) {
        remaining.clear();
        for (int i = 0; i < static_cast<int>(_colors.size()); ++i) {
            const engine::Color& c = _colors[static_cast<std::size_t>(i)];
            if (CloseEnough(c.r, reference.r, 0.01f) && CloseEnough(c.g, reference.g, 0.01f)) remaining.push_back(i);
        }
        while (!remaining.empty()) {
            const Vector3 first = _originalVertices[static_cast<std::size_t>(remaining.front())];
            std::vector<int> block;
            for (int k = static_cast<int>(remaining.size()) - 1; k >= 0; --k) {
                const int index = remaining[static_cast<std::size_t>(k)];
                if (engine::Vec3::SqrMagnitude(_originalVertices[static_cast<std::size_t>(index)] - first) < maxDistanceSquared) {
                    block.push_back(index);
                    remaining.erase(remaining.begin() + k);
                }
            }
            _blocks.push_back(std::move(block));
        }
    }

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
        _blockStartBoxes[b] = {rest.lo + _blockOffsetAtStart, rest.hi + _blockOffsetAtStart};
    }
    _blocStatuses.assign(_blocks.size(), AnimationState::Waiting);
    _blockAnimationStartTimes.assign(_blocks.size(), 0.0f);
    _blockAnimationSpeeds.assign(_blocks.size(), 0.0f);
    _animatingBlocks = 0;
    _finishedBlocks = 0;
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

void BastionEffect::WriteMesh() {
    engine::MeshRenderer* renderer = _renderer.Get();
    if (!_dirty || !engine::Drawing::enabled() || !renderer || !renderer->mesh ||
        renderer->mesh->vertexCount() != static_cast<int>(_vertices.size()))
        return;
    if (_verticesStale) {
        // Each block from its state: blocks sliding in were placed by this step already; one that
        // settled while nothing was drawn sits where its slide ends, a flattened one at rest.
        const Vector3 settled = -(_blockOffsetAtStart * _blockAnimationCurve.Evaluate(1.0f));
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
    for (std::size_t b = 0; b < _blocks.size(); ++b) {
        if (_blocStatuses[b] != AnimationState::Waiting) continue;
        if (engine::Vec3::SqrMagnitude(blockWorldCenter(static_cast<int>(b)) - referencePoint) > flattenRadiusSquared) continue;
        SetBlockVertices(b, false, Vector3(0));
        _blocStatuses[b] = AnimationState::Finished;
        ++_finishedBlocks;
    }
}

void BastionEffect::Run() {
    if (!_initialized) return;
    // A piece whose every block is in place has nothing left to reveal: most of the road behind
    // the car. Only a write still owed (drawing resumed) is left to do.
    if (_finishedBlocks == _blocks.size()) {
        WriteMesh();
        return;
    }
    IRaceProgress* race = _race.Get();
    if (!race) {
        _race = RaceProgressRef::Find();
        race = _race.Get();
    }
    const engine::Transform* car = race ? race->FirstHumanVehicle() : nullptr;
    if (!car) return;
    const float t = engine::Time::timeSinceLevelLoad();
    const Vector3 carPos = car->position();
    const engine::Transform& self = transform();
    const std::uint64_t poseKey = self.chainKey();
    if (_blockWorldCenters.size() != _blocks.size() || poseKey != _centersPoseKey) {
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
    const float reach = std::sqrt(_triggerDistanceSquared) + _reachRadius + 1.0f;
    const bool inReach = engine::Vec3::SqrMagnitude(carPos - _reachCenter) < reach * reach;
    for (std::size_t b = 0; (inReach || _animatingBlocks > 0) && b < _blocks.size(); ++b) {
        switch (_blocStatuses[b]) {
            case AnimationState::Animating: {
                const float u = engine::Mathf::Clamp((t - _blockAnimationStartTimes[b]) * _blockAnimationSpeeds[b] * 0.4f, 0.0f, 1.0f);
                if (engine::Drawing::enabled()) {
                    const Vector3 removed = _blockOffsetAtStart * _blockAnimationCurve.Evaluate(u);
                    SetBlockVertices(b, true, -removed);
                } else {  // where it is gets worked out when drawing resumes
                    _blockFromStart[b] = true;
                    _verticesStale = true;
                    _dirty = true;
                }
                if (u >= 1.0f) {
                    _blocStatuses[b] = AnimationState::Finished;
                    --_animatingBlocks;
                    ++_finishedBlocks;
                }
                break;
            }
            case AnimationState::Waiting:
                if (engine::Vec3::SqrMagnitude(carPos - _blockWorldCenters[b]) < _triggerDistanceSquared) {
                    _blocStatuses[b] = AnimationState::Animating;
                    ++_animatingBlocks;
                    _blockAnimationStartTimes[b] = t;
                    _blockAnimationSpeeds[b] = engine::Random::Range(1.0f, 3.0f);
                }
                break;
            case AnimationState::Finished: break;
        }
    }
    // Steps in which no block moved cost no upload.
    WriteMesh();
}

}  // namespace OrvaneRumblow::Track
