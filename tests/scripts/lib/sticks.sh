# shellcheck shell=bash
# USB sticks as learners bring them: FAT32, exFAT and NTFS file system images, made in a folder of
# the test's own and mounted through their FUSE drivers (fusefat, exfat-fuse, ntfs-3g) by an
# ordinary user, as a desktop lets its user mount a stick. Not named test_*.sh, so that CMake does
# not take it for a test of its own.
#
# Sourced by a script test, it gives the functions below. Run as a command, it serves the C++
# tests:   sticks.sh check KIND            prints why no such stick can be mounted, exit 1; else 0
#          sticks.sh user                  prints the ordinary user's numeric id
#          sticks.sh mount KIND FOLDER [ro]  prints the mount point of a fresh stick in FOLDER,
#                                          read-only (a write-protected stick) with "ro"; the
#                                          stick that was in FOLDER before, files and all, when
#                                          its image is still there
#          sticks.sh unmount MOUNT_POINT
# KIND is fat32, exfat or ntfs.

# shellcheck disable=SC2034 # for the scripts that source this
stick_kinds=(fat32 exfat ntfs)
# mkfs.* and mount.exfat-fuse live in sbin, which an ordinary user's PATH may lack.
PATH="$PATH:/usr/sbin:/sbin"

# Root writes anywhere, so the sticks are mounted and used as "nobody", the user the C++ tests'
# children run as; an ordinary user runs as itself.
stick_as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

stick_user_id() {
  if [ "$(id -u)" -eq 0 ]; then id -u nobody; else id -u; fi
}

# Why a stick of KIND cannot be mounted here (printed), or nothing. Missing drivers are no reason:
# scripts/setup.sh installs them.
stick_unavailable() { # kind
  if [ ! -c /dev/fuse ]; then
    echo "no /dev/fuse on this machine (a container without FUSE)"
    return 0
  fi
  if [ "$(id -u)" -ne 0 ] && ! { [ -r /dev/fuse ] && [ -w /dev/fuse ]; }; then
    echo "/dev/fuse is not open to this user"
    return 0
  fi
  # With fuse3's fusermount, exfat-fuse mounts nothing for an ordinary user (it hands fusermount
  # an option that only the old one took); root mounts the image through a loop device for them.
  if [ "${1:-}" = exfat ] && [ "$(id -u)" -ne 0 ]; then
    echo "exfat-fuse mounts an image only as root here (through a loop device)"
    return 0
  fi
  if [ "${1:-}" = exfat ] && ! losetup -f >/dev/null 2>&1; then
    echo "no free loop device for the exFAT image"
    return 0
  fi
  return 1
}

# What a Debian desktop has and a bare container may lack: /dev/fuse open to users (udev gives it
# mode 0666), and users allowed to share their mounts, so that the root running the test can
# check what the ordinary user wrote.
stick_prepare_machine() {
  [ "$(id -u)" -eq 0 ] || return 0
  [ "$(stat -c %a /dev/fuse)" = 666 ] || chmod 0666 /dev/fuse
  grep -qx 'user_allow_other' /etc/fuse.conf 2>/dev/null || echo user_allow_other >>/etc/fuse.conf
}

# Makes FOLDER/KIND.img, formats it and mounts it at FOLDER/KIND for the ordinary user, read-only
# when asked; prints that mount point. An image already there is mounted as it is: the same stick
# put back, for instance write-protected after its files were copied onto it.
stick_mount() { # kind, folder, "ro" or nothing
  local kind=$1 folder=$2 image="$2/$1.img" point="$2/$1" share="" user loop mode=rw fresh=yes
  [ "${3:-}" = ro ] && mode=ro
  [ -e "$image" ] && fresh=
  user=$(stick_user_id)
  stick_prepare_machine
  mkdir -p "$point" || return 1
  if [ -n "$fresh" ]; then truncate -s 64M "$image" || return 1; fi
  if [ "$(id -u)" -eq 0 ]; then
    chown "$user" "$folder" "$point" "$image"
    share=allow_other
  fi
  case $kind in
    fat32)
      { [ -z "$fresh" ] || mkfs.vfat -F 32 "$image" >/dev/null; } &&
        stick_as_user fusefat -o "${mode/rw/rw+}${share:+,$share}" "$image" "$point" >/dev/null 2>&1
      ;;
    exfat)
      [ -z "$fresh" ] || mkfs.exfat "$image" >/dev/null || return 1
      loop=$(losetup -f --show "$image") || return 1
      mount.exfat-fuse -o "$mode,uid=$user,gid=$(id -g "$user"),umask=022" "$loop" "$point" >/dev/null 2>&1
      ;;
    ntfs)
      { [ -z "$fresh" ] || mkntfs -F -Q "$image" >/dev/null 2>&1; } &&
        stick_as_user ntfs-3g -o "$mode${share:+,$share}" "$image" "$point" >/dev/null 2>&1
      ;;
    *) return 1 ;;
  esac
  local tries=0
  until mountpoint -q "$point"; do
    tries=$((tries + 1))
    [ "$tries" -gt 50 ] && return 1
    sleep 0.1
  done
  echo "$point"
}

# Unmounts the stick and frees its loop device, if it had one.
stick_unmount() { # mount point
  local point=$1 tries=0 loop
  loop=$(findmnt -n -o SOURCE "$point" 2>/dev/null)
  while mountpoint -q "$point"; do
    { stick_as_user fusermount3 -u "$point" || fusermount3 -u "$point"; } 2>/dev/null && break
    tries=$((tries + 1))
    [ "$tries" -gt 50 ] && return 1
    sleep 0.1
  done
  case $loop in /dev/loop*) losetup -d "$loop" ;; esac
  return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case ${1:-} in
    check) if reason=$(stick_unavailable "${2:-}"); then
      echo "$reason"
      exit 1
    fi ;;
    user) stick_user_id ;;
    mount) stick_mount "$2" "$3" "${4:-}" ;;
    unmount) stick_unmount "$2" ;;
    *)
      echo "usage: sticks.sh check KIND | user | mount KIND FOLDER [ro] | unmount MOUNT_POINT" >&2
      exit 2
      ;;
  esac
fi
