; adapter.asm: finds the adapter the way the viewer does, sets its graphics
; mode and then draws in stages through the graphics controller, waiting for
; a key (int 16h AH=00h) after each stage so a test can look at the screen:
;   1 mode set        VGA: 0x12, EGA: 0x10
;   2 fills           write mode 2, bit mask 0xFF: colour 12 at byte 0, 1 at
;                     byte 1; a word write puts 9 at byte 5 and 10 at byte 6
;   3 masked write    bit mask 0xF0, read byte 1, write colour 14
;   4 reads           read map select 0..3 at byte 0, then map 3 at byte 1;
;                     the five bytes go to standard output
;   5 write mode 0    set/reset colour 5 through bit mask 0x3C at byte 2; map
;                     mask 0x02 and data 0xAA at byte 3; colour 15 at byte 4,
;                     then XOR with rotate 1 of data 0x01
;   6 copy            a 24 x 10 rectangle at byte 10 of rows 10..19, colours
;                     (row + column byte) mod 16, copied in write mode 1 to
;                     byte 40 of rows 30..39
;   7 text mode 3 again, exit code 0
; Monochrome or no EGA: "This application requires EGA/VGA." and exit 255.
cpu 8086
%include "mz_header.inc"
%include "dos.inc"

gc_port      equ 0x3CE
seq_port     equ 0x3C4
video_seg    equ 0xA000
row_bytes    equ 80
copy_rows    equ 10
copy_bytes   equ 3
source_row   equ 10
source_byte  equ 10
target_row   equ 30
target_byte  equ 40

; gc register, value: one word OUT, index in the low byte.
%macro gc 2
    mov dx, gc_port
    mov ax, ((%2) << 8) | (%1)
    out dx, ax
%endmacro

start:
    push cs
    pop ds
    mov ah, 0x0F
    int 10h
    cmp al, 7
    je no_ega
    mov bh, 0xAA
    mov bl, 0x10
    mov ah, 0x12
    int 10h
    cmp bh, 0xAA
    je no_ega
    mov ax, 0x1A00
    int 10h
    mov cl, 0x10
    cmp al, 0x1A
    jne .set_mode
    cmp bl, 7
    jb .set_mode
    mov cl, 0x12
.set_mode:
    mov al, cl
    mov ah, 0x00
    int 10h
    mov ax, video_seg
    mov es, ax
    call wait_key

    ; 2 fills
    gc 5, 2
    gc 8, 0xFF
    mov byte [es:0], 12
    mov byte [es:1], 1
    mov word [es:5], 0x0A09
    call wait_key

    ; 3 masked write
    gc 8, 0xF0
    mov al, [es:1]
    mov byte [es:1], 14
    gc 8, 0xFF
    gc 5, 0
    call wait_key

    ; 4 reads
    xor cx, cx
.read_plane:
    mov dx, gc_port
    mov al, 4
    mov ah, cl
    out dx, ax
    mov al, [es:0]
    put_al
    inc cl
    cmp cl, 4
    jb .read_plane
    mov al, [es:1]
    put_al
    gc 4, 0
    call wait_key

    ; 5 write mode 0
    gc 1, 0x0F
    gc 0, 0x05
    gc 8, 0x3C
    mov al, [es:2]
    mov byte [es:2], 0
    gc 1, 0
    gc 8, 0xFF
    mov dx, seq_port              ; map mask 0x02, index and data as two bytes
    mov al, 2
    out dx, al
    inc dx
    mov al, 0x02
    out dx, al
    mov byte [es:3], 0xAA
    mov dx, seq_port
    mov ax, 0x0F02
    out dx, ax
    gc 5, 2
    mov byte [es:4], 15
    gc 5, 0
    gc 3, (3 << 3) | 1            ; XOR, rotate right by 1
    mov al, [es:4]
    mov byte [es:4], 0x01
    gc 3, 0
    call wait_key

    ; 6 copy
    gc 5, 2
    mov di, source_row * row_bytes + source_byte
    xor bx, bx                    ; BL = row, BH = column byte
.fill_row:
    xor bh, bh
.fill_byte:
    mov al, bl
    add al, bh
    and al, 0x0F
    stosb
    inc bh
    cmp bh, copy_bytes
    jb .fill_byte
    add di, row_bytes - copy_bytes
    inc bl
    cmp bl, copy_rows
    jb .fill_row
    gc 5, 1
    push es
    pop ds
    mov si, source_row * row_bytes + source_byte
    mov di, target_row * row_bytes + target_byte
    mov bx, copy_rows
.copy_row:
    mov cx, copy_bytes
    rep movsb
    add si, row_bytes - copy_bytes
    add di, row_bytes - copy_bytes
    dec bx
    jnz .copy_row
    push cs
    pop ds
    gc 5, 0
    call wait_key

    ; 7 text mode again
    mov ax, 0x0003
    int 10h
    exit_with 0

no_ega:
    mov dx, no_ega_text
    mov ah, dos_put_string
    int 21h
    exit_with 255

; wait_key: waits for a key and drops it; changes AX.
wait_key:
    mov ah, key_read
    int 16h
    ret

no_ega_text: db "This application requires EGA/VGA.$"
%include "mz_end.inc"
