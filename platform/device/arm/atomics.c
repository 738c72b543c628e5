/* The compiler's atomic counts on ARM. ARMv4T has no atomic add, so the
   compiler calls these helpers for the Interlocked functions of the Windows
   headers (the COM objects' reference counts); the device's coredll.dll adds
   atomically for them. Each returns the new value. */
long InterlockedExchangeAdd(volatile long* target, long value);

unsigned int __sync_add_and_fetch_4(volatile void* target, unsigned int value) {
  return (unsigned int)InterlockedExchangeAdd((volatile long*)target, (long)value) + value;
}

unsigned int __sync_sub_and_fetch_4(volatile void* target, unsigned int value) {
  return (unsigned int)InterlockedExchangeAdd((volatile long*)target, -(long)value) - value;
}
