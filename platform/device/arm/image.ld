/* Layout of a device image built for ARM Windows CE (cmake/arm-wince.cmake):
   the linker places everything at its final address above the image base
   (__teka_image_base, given on the command line) in the four output sections
   the image writer (tools/ceimage) turns into PE sections: .text (code,
   read and execute), .rdata (constants, read only), .data and .bss (read and
   write; .bss directly after .data, so both make one section), each on its
   own 4 KB page. .teka_imports holds the import stubs' slots, which the writer
   replaces with the image's import address table; it comes last so that
   dropping it leaves no gap. Anything else that would be loaded stops the
   writer. */
SECTIONS
{
  . = __teka_image_base + 0x1000;
  .text : {
    *(.text .text.*)
    *(.glue_7 .glue_7t .v4_bx .vfp11_veneer)
  }
  . = ALIGN(0x1000);
  .rdata : {
    *(.rodata .rodata.*)
  }
  . = ALIGN(0x1000);
  .data : {
    *(.data .data.*)
    . = ALIGN(4);
    /* The static constructors, in the order the compiler listed them. */
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  .bss : {
    *(.bss .bss.*)
    *(COMMON)
  }
  . = ALIGN(0x1000);
  .teka_imports : {
    *(.teka_imports.*)
  }
  /DISCARD/ : {
    /* Unwinding tables: device code raises no exceptions. */
    *(.ARM.exidx*) *(.ARM.extab*) *(.eh_frame*) *(.comment) *(.note*)
  }
}
