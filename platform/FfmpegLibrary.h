#pragma once

// The audio codec libraries, loaded on first use: a program that opens no audio file maps
// none of them (with their dependencies, about 130 shared objects, half the start-up time of
// a program that links them).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include "platform/SharedLibraries.h"

namespace platform {

// clang-format off
#define TONARO_FFMPEG_FUNCTIONS(X) \
    X(av_audio_fifo_alloc) X(av_audio_fifo_free) X(av_audio_fifo_read) X(av_audio_fifo_size) \
    X(av_audio_fifo_write) X(av_channel_layout_copy) X(av_channel_layout_default) X(av_channel_layout_uninit) \
    X(av_find_best_stream) \
    X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer) X(av_frame_unref) X(av_get_bits_per_sample) \
    X(av_interleaved_write_frame) X(av_log_set_level) X(av_packet_alloc) X(av_packet_free) \
    X(av_packet_rescale_ts) X(av_packet_unref) X(av_read_frame) X(av_rescale) X(av_rescale_q) \
    X(av_sample_fmt_is_planar) X(av_write_trailer) X(avcodec_alloc_context3) X(avcodec_find_encoder) \
    X(avcodec_find_encoder_by_name) X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_from_context) \
    X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_receive_packet) X(avcodec_send_frame) \
    X(avcodec_send_packet) X(avformat_alloc_output_context2) X(avformat_close_input) X(avformat_find_stream_info) \
    X(avformat_free_context) X(avformat_new_stream) X(avformat_open_input) X(avformat_write_header) \
    X(avio_closep) X(avio_open) X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) \
    X(swr_init)
// clang-format on

/** The codec libraries' functions this program calls, each under its own name. */
struct FfmpegFunctions {
    TONARO_LIBRARY_FUNCTIONS(TONARO_FFMPEG_FUNCTIONS)
};

/** The functions, the libraries loaded at the first call; null when a library or one of the
    functions is missing. Thread-safe. */
const FfmpegFunctions* ffmpegFunctions();

} // namespace platform
