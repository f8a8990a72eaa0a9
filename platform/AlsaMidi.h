#pragma once
// The MIDI system over the ALSA sequencer: one sequencer client; its ports are the
// clients' ports and virtual endpoints, the other clients' ports are the endpoints.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Midi.h"
#include "platform/MidiSequencerEvents.h"

// The sequencer's handle, as alsa/asoundlib.h declares it.
typedef struct _snd_seq snd_seq_t;

namespace platform {

class AlsaMidi final : public Midi {
public:
    /** Opens the sequencer; nullptr when it does not open (no /dev/snd/seq). */
    static std::unique_ptr<AlsaMidi> open();
    ~AlsaMidi() override;

    std::string backendName() const override { return "alsa"; }

private:
    /** A sequencer port: client and port number. */
    using Address = std::pair<int, int>;
    /** What identifies one endpoint over rescans: kind, address and names. */
    using EndpointKey = std::tuple<MidiObjectKind, int, int, std::string, std::string>;
    struct Found {
        EndpointKey key;
        MidiObjectKind kind;
        MidiEndpoint endpoint;
    };

    explicit AlsaMidi(snd_seq_t* seq);

    EndpointLists scanEndpoints() override;
    void deliver(const MidiSendItem& item) override;
    int inputDescriptor() const override { return pollFd_; }
    void readInput() override;
    void clientCreated(const std::string& name) override;
    std::optional<int> openPort(MidiPortKind kind, const std::string& name) override;
    void closePort(int handle) override;
    bool connectPort(int handle, MidiUniqueId source, bool connect) override;

    /** The other clients' ports that are sources or destinations (ours are the
        clients' virtual endpoints, which the base lists). */
    std::vector<Found> findEndpoints();
    /** Gives each found endpoint its id: the one it had, else one derived from its names. */
    void assignIds(std::vector<Found>& found);
    void handleEvent(const snd_seq_event_t& event);
    /** MIDI thread. Encodes the packets to events from `port` to `dest` (subscribers when none). */
    void sendPackets(int port, std::optional<Address> dest, const MidiPacketList& packets);
    /** MIDI thread. Hands received bytes to the port they arrived at. */
    void deliverInput(Address from, int toPort, std::span<const uint8_t> bytes);
    /** Where the source or destination `id` is, the clients' virtual ones included. */
    std::optional<Address> addressOf(MidiObjectKind kind, MidiUniqueId id) const;
    /** The source that sends from `address`, the clients' virtual ones included. */
    std::optional<MidiUniqueId> sourceAt(Address address) const;

    snd_seq_t* seq_;
    int clientNumber_ = -1;
    int pollFd_ = -1;
    MidiSequencerEvents events_;     // MIDI thread
    std::vector<uint8_t> inputList_; // MIDI thread

    // Guarded by idsMutex_: the ids given so far (kept over rescans), and where the
    // endpoints of the last scan are.
    mutable std::mutex idsMutex_;
    std::map<EndpointKey, MidiUniqueId> ids_;
    std::map<MidiUniqueId, std::pair<MidiObjectKind, Address>> addressOfId_;
    std::map<Address, MidiUniqueId> sourceAtAddress_;
};

} // namespace platform
