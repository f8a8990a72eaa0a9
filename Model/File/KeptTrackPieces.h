#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>

#include "Model/File/ProjectBytes.h"

namespace tonaro {

class TrackTemplate;

/** Pieces of a project file written for a track (or another `Owner`, held reference-counted),
    each kept with the `State` of what it was written from, so that a save takes the piece again
    while the state stays the same. One thread at a time (the project file's writer, under its
    lock). */
template <class State, class Owner = TrackTemplate> class KeptTrackPieces final {
public:
    /** The piece kept for the track when `matches` accepts the state it was written from, else nothing. */
    template <class Matches>
    ProjectBytes::Piece find(const std::shared_ptr<Owner>& track, Matches&& matches) {
        auto found = kept_.find(track.get());
        if (found == kept_.end()) return nullptr;
        Kept& kept = found->second;
        if (kept.track.lock() != track) { // another track at the address of one gone
            kept_.erase(found);
            return nullptr;
        }
        if (!matches(std::as_const(kept.state))) return nullptr;
        kept.asked = true;
        return kept.piece;
    }
    /** Keeps `piece` as written from `state`. */
    void keep(const std::shared_ptr<Owner>& track, State state, ProjectBytes::Piece piece) {
        Kept& kept = kept_[track.get()];
        kept.track = track;
        kept.state = std::move(state);
        kept.piece = std::move(piece);
        kept.asked = true;
    }
    /** Forgets the track's piece. */
    void drop(const Owner* track) { kept_.erase(track); }
    /** Forgets the tracks that neither find() nor keep() met since the last call: the end of a save. */
    void forgetOthers() {
        for (auto it = kept_.begin(); it != kept_.end();) {
            if (!it->second.asked) {
                it = kept_.erase(it);
            } else {
                it->second.asked = false;
                ++it;
            }
        }
    }
    /** Forgets every track: the song is replaced. */
    void clear() { kept_.clear(); }
    size_t size() const { return kept_.size(); }

private:
    struct Kept {
        std::weak_ptr<Owner> track; // a kept piece must not keep a deleted track alive
        State state;
        ProjectBytes::Piece piece;
        bool asked = false;
    };
    std::unordered_map<const Owner*, Kept> kept_;
};

} // namespace tonaro
