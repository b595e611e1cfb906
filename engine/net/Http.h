#pragma once
// Everything the network layer offers, in one include.
#include "engine/net/CurlTransport.h"
#include "engine/net/FakeHttpTransport.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpTransport.h"
