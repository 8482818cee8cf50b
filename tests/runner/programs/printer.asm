; printer.asm: sends bytes to the first printer through int 17h AH=00h, then
; exits with 0; exits with 1 when the call does not report a ready printer.
cpu 8086
%include "mz_header.inc"
%include "dos.inc"

printer_ready equ 0x90

start:
    push cs
    pop ds
    mov si, bytes
    mov cx, byte_count
.next:
    lodsb
    mov ah, 0x00
    xor dx, dx
    int 17h
    cmp ah, printer_ready
    jne .wrong
    loop .next
    exit_with 0
.wrong:
    exit_with 1

bytes: db "AB", 13, 10, 0x00, 0xFF, 0xC4, 0xE3
byte_count equ $ - bytes
%include "mz_end.inc"
