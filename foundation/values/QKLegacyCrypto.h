#pragma once

// Makes MD4 and DES available: loads OpenSSL's "legacy" provider, beside the
// "default" one, into the default library context. Runs once per process,
// whichever thread calls first; later calls only answer the outcome. False
// when a provider is missing, in which case MD4 and DES fail as values.
bool qk_loadLegacyCryptoProviders();
