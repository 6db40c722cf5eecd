/*
 * Input samples per output sample: 48000 Hz input gives step 3.
 */
#include "VoiceResampler.h"

VoiceResampler::VoiceResampler(double inputRate) : m_step(inputRate / outputRate) {}
