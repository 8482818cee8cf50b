; startup.asm: the entry (offset 0x22A). Checks the adapter, runs the text
; export when asked, sets the graphics mode and the geometry, relocates the
; picture table, draws the help box's picture off screen, shows the body from
; its start and the title, then enters the main loop. The compiler patches the
; export call (0x247), the geometry (0x264, 0x26A, 0x274, 0x27A) and the
; picture count (0x2A9) in this code.
cpu 8086

; BIOS video services used here:
;   AH=0Fh          read mode: AL = mode (7 = monochrome text adapter)
;   AH=12h, BL=10h  EGA information: BH changes when an EGA or better is present
;   AX=1A00h        display combination: BL >= 7 means VGA
;   AH=00h          set mode AL, clearing the screen
start:
    push cs
    pop ds
    cld
    mov ax, es                  ; ES = program prefix at entry
    mov ss, ax
    mov sp, 0x100
    mov ah, 0x0F
    int 0x10
    mov [saved_video_mode], al
    cmp al, 7
    je no_adapter
    cmp byte [es:0x80], 0       ; command-line length
    je skip_export
export_call:
    call export_text            ; never returns
skip_export:
    mov ah, 0x12
    mov bx, 0xAA10
    int 0x10
    cmp bh, 0xAA
    je no_adapter
    mov ax, 0x1A00
    int 0x10
    cmp bl, 7
    jae use_vga
ega_rows_setting:
    mov word [window_rows], 17
ega_height_setting:
    mov word [row_height], 18
    mov al, 0x10
    jmp short set_mode
use_vga:
vga_rows_setting:
    mov word [window_rows], 24
vga_height_setting:
    mov word [row_height], 18
    mov al, 0x12
set_mode:
    cbw
    int 0x10
    ; view_flags, key_mask, the selection, the link range, the return point
    ; and last_seconds start with the values that the image holds
    mov ax, video_segment
    mov es, ax
    mov di, colour_bytes        ; the 16 solid colour bytes off screen, where
    mov dx, gc_index            ; set_colour finds the latches' background
    mov ax, gc_write_mode_2
    out dx, ax
    mov al, 0
.colour_byte:
    stosb                       ; write mode 2: all eight pixels in colour AL
    inc ax
    cmp al, 16
    jb .colour_byte
    mov ax, gc_write_mode_0
    out dx, ax
    jmp short picture_count_setting

; output_byte: AL to standard output; in the room before the picture count.
;   changes: AX, DX
output_byte:
    mov dl, al
    mov ah, 0x02
    int 0x21
    ret

    times (picture_count_place - 1) - ($ - $$) nop
picture_count_setting:
    mov cx, 1                   ; entries to relocate: pictures + 1
    lds di, [picture_table]
    mov dx, cs
    jcxz pictures_relocated
relocate_pictures:
    add [di + 2], dx
    add di, 4
    loop relocate_pictures
pictures_relocated:             ; CX = 0, ES = video memory
    ; Picture 0, drawn once off screen for the help box to copy: on text row
    ; 0xFF (the image's dirty_last_row) its bottom pixel row is -1, in
    ; video memory -1 * picture_pitch, the last row of help_store; the
    ; image's clip_line cuts nothing. Then pictures take the screen's pitch.
    xchg ax, cx                 ; AL = 0: picture 0
    mov bp, ax                  ; column 0
    mov bl, 0xFF
    call draw_picture
    push cs
    pop ds
    mov byte [picture_pitch], columns
    call home_key               ; text only: the main loop's scan draws pictures
    call draw_title
    jmp main_loop.after_key     ; the first scan and labels

; The 16-bit immediates of the instructions above are the settings.
ega_window_rows     equ ega_rows_setting + 4
ega_row_height      equ ega_height_setting + 4
vga_window_rows     equ vga_rows_setting + 4
vga_row_height      equ vga_height_setting + 4
picture_count       equ picture_count_setting + 1

    place start, entry_place
    place export_call, export_call_place
    place ega_window_rows, 0x264
    place ega_row_height, 0x26A
    place vga_window_rows, 0x274
    place vga_row_height, 0x27A
    place picture_count, picture_count_place
