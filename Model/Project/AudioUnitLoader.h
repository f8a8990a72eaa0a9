#pragma once

namespace tonaro {

/** Instantiates the hosted audio units of a loaded project. Minimal form: the calls the
    project makes around loading; there are no hosted units yet, so each does nothing. */
class AudioUnitLoader final {
public:
    static AudioUnitLoader& sharedInstance();

    /** Forgets the units of the project being left. */
    void reset() {}
    /** Starts instantiating the units the loaded song needs. */
    void initAUsAfterLoading() {}
    /** Keeps the current instances for reuse by the next load. */
    void cacheAudioUnits() {}
    /** Drops the kept instances that the load did not take. */
    void clearCachedAudioUnits() {}
    /** Blocks until every started instantiation has finished. */
    void waitUntilLoadingIsComplete() {}
};

} // namespace tonaro
