# Installation settings: fixed values compiled into the dashboard.
# The defaults reach the bundled simulator on loopback, so a fresh build
# works out of the box and never sends anything to a real network.
# A real installation sets them at configure time, for example:
#   cmake -S . -B build -DKELMO_HOST_NAME=kelmo.local -DKELMO_LAN_ADDRESS=<server IPv4> ...

set(KELMO_HOST_NAME "localhost" CACHE STRING
    "Kelmo PC mDNS host name: the first candidate base URL (http://<name>:8080)")
set(KELMO_LAN_ADDRESS "127.0.0.1" CACHE STRING
    "Kelmo PC fixed LAN IPv4 address: the second candidate base URL (http://<address>:8080)")
set(KELMO_MAC_ADDRESS "02-00-00-00-00-01" CACHE STRING
    "Kelmo PC network card MAC address for Wake-on-LAN, six hex groups joined by '-'")
set(KELMO_WAKE_BROADCAST "127.255.255.255" CACHE STRING
    "IPv4 directed broadcast address of the Kelmo PC's LAN, where the wake packet is sent")
set(TALVORO_RELEASE_FEED_URL "http://127.0.0.1:8080/repos/talvoro/talvoro-admin/releases/latest" CACHE STRING
    "Latest-release endpoint of the repository that publishes the console's releases")
set(TALVORO_UPDATE_PUBLIC_KEY "" CACHE STRING
    "Public key (hex) that release archives must be signed with")
