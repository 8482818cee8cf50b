; unsupported.asm: makes one call or fault that the runner does not provide,
; chosen by the first character of the command tail after its blanks ("a" =
; case 0, "b" = case 1, ...). The offending instruction of case n stands at module offset
; case_base + n * case_size + case_setup_size, so a test knows where it is.
cpu 8086
%include "mz_header.inc"

tail_text       equ 0x81
case_base       equ 0x100
case_size       equ 0x20
case_setup_size equ 0x18

start:
    mov si, tail_text             ; DS = program prefix
.skip_blank:
    lodsb
    cmp al, ' '
    je .skip_blank
    mov bl, al
    sub bl, 'a'
    xor bh, bh
    mov cl, 5                     ; case_size = 1 << 5
    shl bx, cl
    add bx, case_base
    jmp bx

; begin_case n ... end_setup: the setup code of case n, padded so that the
; offending instruction that follows end_setup lands at its place.
%macro begin_case 1
    times case_base + (%1) * case_size - ($ - module_start) db 0xCC
%push case
%$setup_start:
%endmacro
%macro end_setup 0
    times case_setup_size - ($ - %$setup_start) nop
%pop
%endmacro

begin_case 0                      ; an unprovided DOS call (open file)
    mov ah, 0x3D
end_setup
    int 21h

begin_case 1                      ; an interrupt nobody provides (disk)
    mov ah, 0x02
end_setup
    int 13h

begin_case 2                      ; an unprovided video call (write string)
    mov ah, 0x13
end_setup
    int 10h

begin_case 3                      ; an unprovided keyboard call (extended read)
    mov ah, 0x10
end_setup
    int 16h

begin_case 4                      ; a graphics mode the adapter lacks
    mov ax, 0x0013
end_setup
    int 10h

begin_case 5                      ; the second printer
    mov ax, 0x0041
    mov dx, 1
end_setup
    int 17h

begin_case 6                      ; a port the adapter lacks
    mov al, 0xAE
end_setup
    out 0x60, al

begin_case 7                      ; divide by zero
    xor ax, ax
    xor bl, bl
end_setup
    div bl

begin_case 8                      ; an invalid instruction (not on an 8086 either)
end_setup
    db 0x0F, 0x0B

begin_case 9                      ; halt
end_setup
    hlt

begin_case 10                     ; write mode 3 of the graphics controller
    mov ax, 0x0012
    int 10h
    mov ax, 0xA000
    mov es, ax
    mov dx, 0x3CE
    mov ax, 0x0305
    out dx, ax
end_setup
    mov byte [es:0], 0xFF

begin_case 11                     ; breakpoint
end_setup
    int3

begin_case 12                     ; a read beyond the first megabyte
    mov ax, 0xFFFF
    mov es, ax
end_setup
    mov al, [es:0x0010]

begin_case 13                     ; an unprovided clock call (set time)
    mov ah, 0x03
end_setup
    int 1Ah

begin_case 14                     ; an unprovided display combination call (set)
    mov ax, 0x1A01
end_setup
    int 10h

%include "mz_end.inc"
